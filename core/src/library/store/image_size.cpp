#include "tessarine/library/store/image_size.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tessarine::store {

namespace {

// Headers lie near the start of a picture, and whatever is walked to find them (segments,
// boxes) is small; a crafted file can still make a walk long (a brand list or a run of fill
// bytes as long as the file). So the bytes one measurement reads are counted, and reading
// fails past this many: the work is bounded whatever the file's size, while a jump over a
// large box (HEIF metadata after the picture data) still costs only the bytes read there.
constexpr uint64_t kMaxHeaderReadBytes = uint64_t{16} << 20;

// Random access to the content. A read that is not wholly inside the content fails, and so
// does any read once kMaxHeaderReadBytes were read.
class Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t size() const = 0;
  virtual bool read(uint64_t offset, uint8_t* out, size_t n) = 0;

 protected:
  bool charge(uint64_t n) {
    if (n > budget_) return false;
    budget_ -= n;
    return true;
  }

 private:
  uint64_t budget_ = kMaxHeaderReadBytes;
};

class SpanSource final : public Source {
 public:
  explicit SpanSource(std::span<const uint8_t> data) : data_(data) {}
  uint64_t size() const override { return data_.size(); }
  bool read(uint64_t offset, uint8_t* out, size_t n) override {
    if (offset > data_.size() || n > data_.size() - offset || !charge(n)) return false;
    std::memcpy(out, data_.data() + offset, n);
    return true;
  }

 private:
  std::span<const uint8_t> data_;
};

// Reads through a window so that walking many small segments costs few system calls.
class FileSource final : public Source {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t size() const override { return size_; }
  bool read(uint64_t offset, uint8_t* out, size_t n) override {
    if (offset > size_ || n > size_ - offset || !charge(n)) return false;
    if (n > kWindow) return pread_all(offset, out, n);
    if (offset < window_start_ || offset + n > window_start_ + window_.size()) {
      const uint64_t fill = std::min<uint64_t>(kWindow, size_ - offset);
      if (!charge(fill)) return false;
      window_.resize(static_cast<size_t>(fill));
      if (!pread_all(offset, window_.data(), window_.size())) {
        window_.clear();
        return false;
      }
      window_start_ = offset;
    }
    std::memcpy(out, window_.data() + (offset - window_start_), n);
    return true;
  }

 private:
  static constexpr size_t kWindow = 64 * 1024;

  bool pread_all(uint64_t offset, uint8_t* out, size_t n) {
    while (n > 0) {
      ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      offset += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  int fd_;
  uint64_t size_;
  std::vector<uint8_t> window_;
  uint64_t window_start_ = 0;
};

// Integer reads bounded by `end` (the end of the enclosing structure, at most the content's).
struct Reader {
  Source& src;
  uint64_t end;

  bool bytes(uint64_t off, uint8_t* out, size_t n) const {
    return off <= end && n <= end - off && src.read(off, out, n);
  }
  std::optional<uint8_t> u8(uint64_t off) const {
    uint8_t b;
    return bytes(off, &b, 1) ? std::optional<uint8_t>(b) : std::nullopt;
  }
  template <size_t N>
  std::optional<uint64_t> be(uint64_t off) const {
    uint8_t b[N];
    if (!bytes(off, b, N)) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) v = v << 8 | b[i];
    return v;
  }
  template <size_t N>
  std::optional<uint64_t> le(uint64_t off) const {
    uint8_t b[N];
    if (!bytes(off, b, N)) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = N; i-- > 0;) v = v << 8 | b[i];
    return v;
  }
  bool has(uint64_t off, std::string_view tag) const {
    uint8_t b[16];
    if (tag.size() > sizeof b || !bytes(off, b, tag.size())) return false;
    return std::memcmp(b, tag.data(), tag.size()) == 0;
  }
};

std::optional<ImageSize> positive(uint64_t w, uint64_t h) {
  if (w == 0 || h == 0 || w > UINT32_MAX || h > UINT32_MAX) return std::nullopt;
  return ImageSize{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

std::optional<ImageHeader> upright(std::optional<ImageSize> size, uint8_t orientation = 1) {
  if (!size) return std::nullopt;
  return ImageHeader{*size, orientation};
}

// ---- EXIF: the orientation tag of the first directory of a TIFF structure ----

constexpr uint16_t kOrientationTag = 274;

// A TIFF structure's reader: its byte order, and offsets counted from its start.
struct TiffReader {
  Reader r;
  uint64_t base;
  bool little;

  static std::optional<TiffReader> at(const Reader& r, uint64_t base) {
    const bool little = r.has(base, std::string_view("II*\0", 4));
    if (!little && !r.has(base, std::string_view("MM\0*", 4))) return std::nullopt;
    return TiffReader{r, base, little};
  }
  std::optional<uint64_t> u16(uint64_t off) const {
    return little ? r.le<2>(base + off) : r.be<2>(base + off);
  }
  std::optional<uint64_t> u32(uint64_t off) const {
    return little ? r.le<4>(base + off) : r.be<4>(base + off);
  }
};

// Calls `visit` (tag, type, offset of the entry) for each entry of the first directory until it
// returns false; false when the directory cannot be read.
template <typename Visit>
bool for_each_tiff_entry(const TiffReader& t, Visit&& visit) {
  auto ifd = t.u32(4);
  if (!ifd) return false;
  auto count = t.u16(*ifd);
  if (!count) return false;
  for (uint64_t i = 0; i < *count; ++i) {
    const uint64_t entry = *ifd + 2 + 12 * i;
    auto tag = t.u16(entry), type = t.u16(entry + 2);
    if (!tag || !type) return false;
    if (!visit(*tag, *type, entry)) return true;
  }
  return true;
}

// 1 (as stored) when the tag is absent or holds anything but one of the eight orientations.
uint8_t tiff_orientation(const TiffReader& t) {
  uint8_t orientation = 1;
  for_each_tiff_entry(t, [&](uint64_t tag, uint64_t type, uint64_t entry) {
    if (tag != kOrientationTag) return true;
    auto value = type == 3 ? t.u16(entry + 8) : std::nullopt;
    if (value && *value >= 1 && *value <= 8) orientation = static_cast<uint8_t>(*value);
    return false;
  });
  return orientation;
}

// EXIF data as PNG and WebP carry it: a TIFF structure, by some writers after the "Exif\0\0"
// that JPEG puts before it.
uint8_t exif_orientation(const Reader& r, uint64_t start) {
  if (r.has(start, std::string_view("Exif\0\0", 6))) start += 6;
  auto tiff = TiffReader::at(r, start);
  return tiff ? tiff_orientation(*tiff) : 1;
}

// The orientation of an "eXIf" chunk, which comes before the picture data.
uint8_t png_orientation(const Reader& r) {
  for (uint64_t pos = 8;;) {
    auto length = r.be<4>(pos);
    if (!length || r.has(pos + 4, "IDAT") || r.has(pos + 4, "IEND")) return 1;
    if (r.has(pos + 4, "eXIf")) return exif_orientation(Reader{r.src, pos + 8 + *length}, pos + 8);
    pos += 12 + *length;
  }
}

std::optional<ImageHeader> png_header(const Reader& r) {
  if (!r.has(12, "IHDR")) return std::nullopt;
  auto w = r.be<4>(16), h = r.be<4>(20);
  if (!w || !h) return std::nullopt;
  // The format allows at most 2^31 - 1 in either direction.
  if (*w > INT32_MAX || *h > INT32_MAX) return std::nullopt;
  auto size = positive(*w, *h);
  if (!size) return std::nullopt;
  return ImageHeader{*size, png_orientation(r)};
}

bool is_jpeg_frame_marker(uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<ImageHeader> jpeg_header(const Reader& r) {
  uint64_t pos = 2;
  std::optional<uint8_t> orientation;
  for (;;) {
    auto b = r.u8(pos);
    if (!b || *b != 0xFF) return std::nullopt;
    uint8_t marker;
    do {  // any number of fill bytes may precede a marker
      auto m = r.u8(++pos);
      if (!m) return std::nullopt;
      marker = *m;
    } while (marker == 0xFF);
    ++pos;
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0x00 || marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header
    auto length = r.be<2>(pos);
    if (!length || *length < 2) return std::nullopt;
    if (is_jpeg_frame_marker(marker)) {
      if (*length < 8) return std::nullopt;
      auto h = r.be<2>(pos + 3), w = r.be<2>(pos + 5);
      if (!h || !w) return std::nullopt;
      return upright(positive(*w, *h), orientation.value_or(1));
    }
    // The first EXIF segment is the one decoders follow.
    if (marker == 0xE1 && !orientation && r.has(pos + 2, std::string_view("Exif\0\0", 6))) {
      auto tiff = TiffReader::at(Reader{r.src, pos + *length}, pos + 8);
      orientation = tiff ? tiff_orientation(*tiff) : 1;
    }
    pos += *length;
  }
}

std::optional<ImageSize> gif_size(const Reader& r) {
  auto w = r.le<2>(6), h = r.le<2>(8);
  if (!w || !h) return std::nullopt;
  return positive(*w, *h);
}

// The orientation of the "EXIF" chunk, which may follow the picture data.
uint8_t webp_orientation(const Reader& r) {
  for (uint64_t pos = 12;;) {
    auto length = r.le<4>(pos + 4);
    if (!length) return 1;
    if (r.has(pos, "EXIF")) return exif_orientation(Reader{r.src, pos + 8 + *length}, pos + 8);
    pos += 8 + *length + (*length & 1);
  }
}

std::optional<ImageSize> webp_size(const Reader& r) {
  if (r.has(12, "VP8 ")) {
    auto tag = r.u8(20);
    // Only a key frame carries the size; its start code follows the 3-byte frame tag.
    if (!tag || (*tag & 1) != 0 || !r.has(23, "\x9d\x01\x2a")) return std::nullopt;
    auto w = r.le<2>(26), h = r.le<2>(28);
    if (!w || !h) return std::nullopt;
    return positive(*w & 0x3FFF, *h & 0x3FFF);
  }
  if (r.has(12, "VP8L")) {
    auto signature = r.u8(20);
    auto bits = r.le<4>(21);
    if (!signature || *signature != 0x2F || !bits) return std::nullopt;
    return positive((*bits & 0x3FFF) + 1, ((*bits >> 14) & 0x3FFF) + 1);
  }
  if (r.has(12, "VP8X")) {
    auto w = r.le<3>(24), h = r.le<3>(27);
    if (!w || !h) return std::nullopt;
    return positive(*w + 1, *h + 1);
  }
  return std::nullopt;
}

std::optional<ImageHeader> webp_header(const Reader& r) {
  auto size = webp_size(r);
  if (!size) return std::nullopt;
  // Only the extended format carries metadata, and says so in its flags.
  auto flags = r.has(12, "VP8X") ? r.u8(20) : std::nullopt;
  return ImageHeader{*size, flags && (*flags & 0x08) ? webp_orientation(r) : uint8_t{1}};
}

std::optional<ImageHeader> tiff_header(const Reader& r) {
  auto t = TiffReader::at(r, 0);
  if (!t) return std::nullopt;
  std::optional<uint64_t> width, height;
  uint8_t orientation = 1;
  bool broken = false;
  const bool read = for_each_tiff_entry(*t, [&](uint64_t tag, uint64_t type, uint64_t entry) {
    if (tag == kOrientationTag && type == 3) {
      auto value = t->u16(entry + 8);
      if (!value) {
        broken = true;
        return false;
      }
      if (*value >= 1 && *value <= 8) orientation = static_cast<uint8_t>(*value);
    }
    if (tag != 256 && tag != 257) return true;
    std::optional<uint64_t> value;
    if (type == 3) value = t->u16(entry + 8);
    if (type == 4) value = t->u32(entry + 8);
    if (!value) {
      broken = true;
      return false;
    }
    (tag == 256 ? width : height) = value;
    return true;
  });
  if (!read || broken || !width || !height) return std::nullopt;
  return upright(positive(*width, *height), orientation);
}

std::optional<ImageSize> bmp_size(const Reader& r) {
  auto header = r.le<4>(14);
  if (!header) return std::nullopt;
  if (*header == 12) {  // the oldest header: unsigned 16-bit sizes
    auto w = r.le<2>(18), h = r.le<2>(20);
    if (!w || !h) return std::nullopt;
    return positive(*w, *h);
  }
  constexpr uint64_t known[] = {16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(known), std::end(known), *header) == std::end(known))
    return std::nullopt;
  auto w = r.le<4>(18), h = r.le<4>(22);
  if (!w || !h) return std::nullopt;
  auto width = static_cast<int32_t>(static_cast<uint32_t>(*w));
  auto height = static_cast<int32_t>(static_cast<uint32_t>(*h));
  // A negative height marks rows stored top-down; the smallest value has no positive twin.
  if (width <= 0 || height == INT32_MIN) return std::nullopt;
  return positive(static_cast<uint64_t>(width),
                  static_cast<uint64_t>(height < 0 ? -height : height));
}

// ---- HEIF containers (HEIC, AVIF): boxes ----

constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

struct Box {
  uint32_t type = 0;
  uint64_t start = 0;
  uint64_t body = 0;
  uint64_t end = 0;
};

std::optional<Box> read_box(Source& src, uint64_t pos, uint64_t limit) {
  Reader r{src, limit};
  auto size32 = r.be<4>(pos), type = r.be<4>(pos + 4);
  if (!size32 || !type) return std::nullopt;
  uint64_t header = 8, size = *size32;
  if (*size32 == 1) {
    auto large = r.be<8>(pos + 8);
    if (!large) return std::nullopt;
    size = *large;
    header = 16;
  } else if (*size32 == 0) {
    size = limit - pos;  // extends to the end of its parent
  }
  if (size < header || size > limit - pos) return std::nullopt;
  return Box{static_cast<uint32_t>(*type), pos, pos + header, pos + size};
}

// Calls `visit` for each child box in [begin, end) until it returns false; false when a box
// header is broken.
template <typename Visit>
bool for_each_box(Source& src, uint64_t begin, uint64_t end, Visit&& visit) {
  for (uint64_t pos = begin; pos < end;) {
    auto box = read_box(src, pos, end);
    if (!box) return false;
    if (!visit(*box)) return true;
    pos = box->end;
  }
  return true;
}

bool is_heif_brand(uint32_t brand) {
  constexpr uint32_t brands[] = {fourcc("heic"), fourcc("heix"), fourcc("heim"), fourcc("heis"),
                                 fourcc("hevc"), fourcc("hevx"), fourcc("mif1"), fourcc("msf1"),
                                 fourcc("avif"), fourcc("avis")};
  return std::find(std::begin(brands), std::end(brands), brand) != std::end(brands);
}

bool heif_brand_listed(Source& src, const Box& ftyp) {
  Reader r{src, ftyp.end};
  auto major = r.be<4>(ftyp.body);
  if (major && is_heif_brand(static_cast<uint32_t>(*major))) return true;
  for (uint64_t off = ftyp.body + 8; off + 4 <= ftyp.end; off += 4) {
    auto brand = r.be<4>(off);
    if (!brand) return false;  // nothing more can be read
    if (is_heif_brand(static_cast<uint32_t>(*brand))) return true;
  }
  return false;
}

// The property indices (1-based, into "ipco") that "ipma" associates with `item`.
std::optional<std::vector<uint32_t>> properties_of(Source& src, const Box& ipma, uint64_t item) {
  Reader r{src, ipma.end};
  auto version = r.u8(ipma.body);
  auto flags = r.be<3>(ipma.body + 1);
  auto count = r.be<4>(ipma.body + 4);
  if (!version || !flags || !count) return std::nullopt;
  uint64_t pos = ipma.body + 8;
  for (uint64_t i = 0; i < *count; ++i) {
    auto id = *version < 1 ? r.be<2>(pos) : r.be<4>(pos);
    pos += *version < 1 ? 2 : 4;
    auto n = r.u8(pos++);
    if (!id || !n) return std::nullopt;
    std::vector<uint32_t> indices;
    for (unsigned j = 0; j < *n; ++j) {
      std::optional<uint64_t> v = (*flags & 1) ? r.be<2>(pos) : r.be<1>(pos);
      pos += (*flags & 1) ? 2 : 1;
      if (!v) return std::nullopt;
      indices.push_back(static_cast<uint32_t>((*flags & 1) ? (*v & 0x7FFF) : (*v & 0x7F)));
    }
    if (*id == item) return indices;
  }
  return std::vector<uint32_t>{};
}

// The size a clean-aperture box crops `size` to: its width and height fractions rounded to the
// nearest pixel, as decoders do. None when the box is unreadable or names no crop inside the
// picture; the picture is then shown uncropped.
std::optional<ImageSize> clean_aperture(const Reader& r, uint64_t body, ImageSize size) {
  auto wn = r.be<4>(body), wd = r.be<4>(body + 4);
  auto hn = r.be<4>(body + 8), hd = r.be<4>(body + 12);
  if (!wn || !wd || !hn || !hd || *wd == 0 || *hd == 0) return std::nullopt;
  const uint64_t w = (*wn + *wd / 2) / *wd, h = (*hn + *hd / 2) / *hd;
  if (w == 0 || h == 0 || w > size.width || h > size.height) return std::nullopt;
  return ImageSize{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
}

std::optional<ImageHeader> heif_header(Source& src) {
  auto ftyp = read_box(src, 0, src.size());
  if (!ftyp || ftyp->type != fourcc("ftyp") || !heif_brand_listed(src, *ftyp)) return std::nullopt;

  std::optional<Box> meta;
  if (!for_each_box(src, ftyp->end, src.size(),
                    [&](const Box& b) {
                      if (b.type == fourcc("meta")) meta = b;
                      return !meta;
                    }) ||
      !meta) {
    return std::nullopt;
  }

  std::optional<uint64_t> primary;
  std::optional<Box> ipco;
  std::vector<Box> ipmas;
  const uint64_t meta_children = meta->body + 4;  // after version and flags
  bool ok = for_each_box(src, meta_children, meta->end, [&](const Box& b) {
    if (b.type == fourcc("pitm")) {
      Reader r{src, b.end};
      auto version = r.u8(b.body);
      if (version) primary = *version == 0 ? r.be<2>(b.body + 4) : r.be<4>(b.body + 4);
    } else if (b.type == fourcc("iprp")) {
      return for_each_box(src, b.body, b.end, [&](const Box& c) {
        if (c.type == fourcc("ipco") && !ipco) ipco = c;
        if (c.type == fourcc("ipma")) ipmas.push_back(c);
        return true;
      });
    }
    return true;
  });
  if (!ok || !primary || !ipco) return std::nullopt;

  std::vector<uint32_t> wanted;
  for (const Box& ipma : ipmas) {
    auto indices = properties_of(src, ipma, *primary);
    if (!indices) return std::nullopt;
    wanted.insert(wanted.end(), indices->begin(), indices->end());
  }
  if (wanted.empty()) return std::nullopt;
  const uint32_t last = *std::max_element(wanted.begin(), wanted.end());

  // The boxes of the associated properties, by index.
  std::vector<std::optional<Box>> boxes(last + 1);
  uint32_t index = 0;
  ok = for_each_box(src, ipco->body, ipco->end, [&](const Box& b) {
    ++index;
    if (std::find(wanted.begin(), wanted.end(), index) != wanted.end()) boxes[index] = b;
    return index < last;
  });
  if (!ok) return std::nullopt;

  // The properties apply in the order they are associated, as the decoder applies them: the
  // extent gives the size, a crop crops the size known so far and a quarter turn swaps it; a
  // transformation listed before any extent has no size to change (libheif writes the extent
  // of a turned grid as turned, after the turn).
  std::optional<ImageSize> size;
  for (uint32_t i : wanted) {
    if (!boxes[i]) continue;
    const Box& b = *boxes[i];
    Reader r{src, b.end};
    if (b.type == fourcc("ispe")) {
      if (size) continue;
      auto w = r.be<4>(b.body + 4), h = r.be<4>(b.body + 8);
      if (w && h) size = positive(*w, *h);
    } else if (b.type == fourcc("clap") && size) {
      if (auto crop = clean_aperture(r, b.body, *size)) size = crop;
    } else if (b.type == fourcc("irot") && size) {
      // A quarter or three-quarter turn swaps the sides as the picture is shown.
      auto angle = r.u8(b.body);
      if (angle && (*angle & 1)) std::swap(size->width, size->height);
    }
  }
  // HEIF's own transformations are part of its size: there is nothing left to turn.
  return upright(size);
}

std::optional<ImageHeader> measure(Source& src) {
  Reader r{src, src.size()};
  if (r.has(0, "\x89PNG\r\n\x1a\n")) return png_header(r);
  if (r.has(0, "\xFF\xD8")) return jpeg_header(r);
  if (r.has(0, "GIF87a") || r.has(0, "GIF89a")) return upright(gif_size(r));
  if (r.has(0, "RIFF") && r.has(8, "WEBP")) return webp_header(r);
  if (r.has(0, std::string_view("II*\0", 4)) || r.has(0, std::string_view("MM\0*", 4)))
    return tiff_header(r);
  if (r.has(0, "BM")) return upright(bmp_size(r));
  if (r.has(4, "ftyp")) return heif_header(src);
  return std::nullopt;
}

}  // namespace

ImageSize ImageHeader::shown() const {
  const bool quarter_turn = orientation >= 5 && orientation <= 8;
  return quarter_turn ? ImageSize{stored.height, stored.width} : stored;
}

std::optional<ImageHeader> image_header_of_bytes(std::span<const uint8_t> content) {
  SpanSource src(content);
  return measure(src);
}

std::optional<ImageHeader> image_header_of_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<ImageHeader> header;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    FileSource src(fd, static_cast<uint64_t>(st.st_size));
    header = measure(src);
  }
  ::close(fd);
  return header;
}

std::optional<ImageSize> image_size_of_bytes(std::span<const uint8_t> content) {
  auto header = image_header_of_bytes(content);
  return header ? std::optional<ImageSize>(header->shown()) : std::nullopt;
}

std::optional<ImageSize> image_size_of_file(const std::filesystem::path& path) {
  auto header = image_header_of_file(path);
  return header ? std::optional<ImageSize>(header->shown()) : std::nullopt;
}

}  // namespace tessarine::store
