#pragma once
// The one JSON writer of the program's files: keys in the order the caller gives them,
// two-space pretty printing or compact output, shortest round-trip floats and a fixed set of
// string escapes, so that a file written twice from the same record is byte for byte the same.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::format {

// Appends `s` as a quoted JSON string: \" \\ \b \f \n \r \t, other control characters as
// \u00xx, everything else as its UTF-8 bytes ("/" unescaped). Bytes that are not valid UTF-8
// are written as U+FFFD, so that nothing written here is refused by a reader.
void append_json_string(std::string& out, std::string_view s);

// The shortest decimal text that reads back to the same value, with ".0" on whole numbers and
// exponent form outside the ordinary range (doubles: below 1e-5 or from 1e16 on; floats: below
// 1e-6 or from 1e13 on): 0.0, 2.0, 1.5, 1e16, 1.5e-7, -0.0. Non-finite values are never
// written as numbers nor as null (a reader would refuse the record): they are written as 0.0.
void append_f64(std::string& out, double v);
void append_f32(std::string& out, float v);

class JsonWriter {
 public:
  enum class Style { Pretty, Compact };
  explicit JsonWriter(Style style = Style::Pretty) : style_(style) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // A member's key; the next call writes its value.
  JsonWriter& key(std::string_view k);

  JsonWriter& string(std::string_view s);
  JsonWriter& boolean(bool b);
  JsonWriter& null();
  JsonWriter& i64(int64_t v);
  JsonWriter& u64(uint64_t v);
  JsonWriter& u128(unsigned __int128 v);
  JsonWriter& f64(double v);
  JsonWriter& f32(float v);

  void reserve(size_t bytes) { out_.reserve(bytes); }
  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void value_prefix();
  void newline_indent(size_t depth);

  Style style_;
  std::string out_;
  std::vector<bool> has_members_;  // one per open object or array
  bool after_key_ = false;
};

}  // namespace tessarine::format
