/*
 * Decompresses a zlib, raw deflate or gzip stream held in memory into a string, stopping with an
 * error once the output would pass the caller's cap. Input and output move in pieces of at most 32
 * KiB, so no more than one piece is decoded beyond the cap.
 */
#include "tessarine/import/inflate.hpp"

#include <zlib.h>

#include <algorithm>

#include "tessarine/base/format.hpp"

namespace tessarine::import {

namespace {

constexpr size_t kChunk = 32 * 1024;

// In zlib's windowBits, 15 is the largest window with a zlib header, a negative value means no
// header or trailer, and adding 16 asks for a gzip wrapper, hence 31.
int window_bits(Compression kind) {
  switch (kind) {
    case Compression::Zlib:
      return 15;
    case Compression::RawDeflate:
      return -15;
    case Compression::Gzip:
      return 31;
  }
  return 15;
}

struct Stream {
  z_stream z{};
  // Set only after inflateInit2 succeeds, so that each return path ends the stream exactly when
  // there is one to end.
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

}  // namespace

Result<std::string> inflate_capped(std::string_view input, Compression kind, size_t max_output) {
  Stream s;
  if (inflateInit2(&s.z, window_bits(kind)) != Z_OK) return Error("cannot start the decompressor");
  s.open = true;

  std::string out;
  size_t consumed = 0;
  unsigned char buf[kChunk];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (s.z.avail_in == 0 && consumed < input.size()) {
      size_t n = std::min(kChunk, input.size() - consumed);
      s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
      s.z.avail_in = static_cast<uInt>(n);
      consumed += n;
    }
    s.z.next_out = buf;
    s.z.avail_out = sizeof buf;
    rc = inflate(&s.z, Z_NO_FLUSH);
    size_t produced = sizeof buf - s.z.avail_out;
    // out never grows past max_output, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, 11 more are refused and 10 are taken.
    if (produced > max_output - out.size()) {
      return Error(strfmt("decompressed content is larger than {} bytes", max_output));
    }
    out.append(reinterpret_cast<const char*>(buf), produced);
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR only means that no progress was possible; it is final once all input has been
    // handed over, which is also how empty input ends.
    if (rc == Z_BUF_ERROR && s.z.avail_in == 0 && consumed == input.size()) {
      return Error("compressed stream ends early");
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return Error(s.z.msg ? std::string(s.z.msg) : strfmt("decompression failed ({})", rc));
    }
  }
  return out;
}

}  // namespace tessarine::import
