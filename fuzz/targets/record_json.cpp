#include <cstdlib>

#include "fuzz_targets.hpp"
#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/library/format/record_reader.hpp"

namespace tessarine::fuzz {

namespace {

// Takes every event; only whether the text is read matters here.
class Sink final : public format::JsonEvents {
 public:
  bool on_null() override { return true; }
  bool on_bool(bool) override { return true; }
  bool on_int(int64_t) override { return true; }
  bool on_uint(uint64_t) override { return true; }
  bool on_float(double) override { return true; }
  bool on_string(std::string&) override { return true; }
  bool on_start_object() override { return true; }
  bool on_key(std::string&) override { return true; }
  bool on_end_object() override { return true; }
  bool on_start_array() override { return true; }
  bool on_end_array() override { return true; }
};

}  // namespace

// The three record readers, and the two JSON readers, which must accept the same texts: the
// record files are read by one, the snapshot by the other.
int record_json(const uint8_t* data, size_t size) {
  const std::string_view text = as_text(data, size);
  (void)format::parse_item(text);
  (void)format::parse_board(text);
  (void)format::parse_manifest(text);
  Sink placed, bulk;
  if (format::parse_json(text, placed).ok() != format::parse_json_unplaced(text, bulk).ok())
    std::abort();
  return 0;
}

}  // namespace tessarine::fuzz
