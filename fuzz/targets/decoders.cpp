#include "fuzz_targets.hpp"
#include "tessarine/import/base64.hpp"
#include "tessarine/import/dates.hpp"
#include "tessarine/import/inflate.hpp"

namespace tessarine::fuzz {

// The small decoders of imported data: base64 in both forms, the three compressed forms
// (capped as the import caps them, smaller) and dates.
int decoders(const uint8_t* data, size_t size) {
  using namespace import;
  std::string_view text = as_text(data, size);
  (void)base64_decode(text, Base64Padding::Canonical);
  (void)base64_decode(text, Base64Padding::None);
  for (Compression kind : {Compression::Zlib, Compression::RawDeflate, Compression::Gzip})
    (void)inflate_capped(text, kind, size_t{1} << 20);
  (void)parse_date(text);
  return 0;
}

}  // namespace tessarine::fuzz
