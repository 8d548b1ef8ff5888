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

std::optional<ImageSize> png_size(const Reader& r) {
  if (!r.has(12, "IHDR")) return std::nullopt;
  auto w = r.be<4>(16), h = r.be<4>(20);
  if (!w || !h) return std::nullopt;
  // The format allows at most 2^31 - 1 in either direction.
  if (*w > INT32_MAX || *h > INT32_MAX) return std::nullopt;
  return positive(*w, *h);
}

bool is_jpeg_frame_marker(uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<ImageSize> jpeg_size(const Reader& r) {
  uint64_t pos = 2;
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
      return positive(*w, *h);
    }
    pos += *length;
  }
}

std::optional<ImageSize> gif_size(const Reader& r) {
  auto w = r.le<2>(6), h = r.le<2>(8);
  if (!w || !h) return std::nullopt;
  return positive(*w, *h);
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

std::optional<ImageSize> tiff_size(const Reader& r) {
  const bool little = r.has(0, "II");
  auto u16 = [&](uint64_t off) { return little ? r.le<2>(off) : r.be<2>(off); };
  auto u32 = [&](uint64_t off) { return little ? r.le<4>(off) : r.be<4>(off); };
  auto ifd = u32(4);
  if (!ifd) return std::nullopt;
  auto count = u16(*ifd);
  if (!count) return std::nullopt;
  std::optional<uint64_t> width, height;
  for (uint64_t i = 0; i < *count; ++i) {
    const uint64_t entry = *ifd + 2 + 12 * i;
    auto tag = u16(entry), type = u16(entry + 2);
    if (!tag || !type) return std::nullopt;
    if (*tag != 256 && *tag != 257) continue;
    std::optional<uint64_t> value;
    if (*type == 3) value = u16(entry + 8);
    if (*type == 4) value = u32(entry + 8);
    if (!value) return std::nullopt;
    (*tag == 256 ? width : height) = value;
    if (width && height) return positive(*width, *height);
  }
  return std::nullopt;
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

std::optional<ImageSize> heif_size(Source& src) {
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

  std::optional<ImageSize> size;
  unsigned turns = 0;
  uint32_t index = 0;
  ok = for_each_box(src, ipco->body, ipco->end, [&](const Box& b) {
    ++index;
    if (std::find(wanted.begin(), wanted.end(), index) == wanted.end()) return index < last;
    Reader r{src, b.end};
    if (b.type == fourcc("ispe") && !size) {
      auto w = r.be<4>(b.body + 4), h = r.be<4>(b.body + 8);
      if (w && h) size = positive(*w, *h);
    } else if (b.type == fourcc("irot")) {
      if (auto angle = r.u8(b.body)) turns = *angle & 3;
    }
    return index < last;
  });
  if (!ok || !size) return std::nullopt;
  // A quarter or three-quarter turn swaps the sides as the picture is shown.
  if (turns % 2 == 1) std::swap(size->width, size->height);
  return size;
}

std::optional<ImageSize> measure(Source& src) {
  Reader r{src, src.size()};
  if (r.has(0, "\x89PNG\r\n\x1a\n")) return png_size(r);
  if (r.has(0, "\xFF\xD8")) return jpeg_size(r);
  if (r.has(0, "GIF87a") || r.has(0, "GIF89a")) return gif_size(r);
  if (r.has(0, "RIFF") && r.has(8, "WEBP")) return webp_size(r);
  if (r.has(0, std::string_view("II*\0", 4)) || r.has(0, std::string_view("MM\0*", 4)))
    return tiff_size(r);
  if (r.has(0, "BM")) return bmp_size(r);
  if (r.has(4, "ftyp")) return heif_size(src);
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> image_size_of_bytes(std::span<const uint8_t> content) {
  SpanSource src(content);
  return measure(src);
}

std::optional<ImageSize> image_size_of_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<ImageSize> size;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    FileSource src(fd, static_cast<uint64_t>(st.st_size));
    size = measure(src);
  }
  ::close(fd);
  return size;
}

}  // namespace tessarine::store
