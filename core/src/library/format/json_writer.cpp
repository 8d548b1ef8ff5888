/*
 * Appends JSON text to a string in one forward pass, with nothing kept back for later correction.
 * Each JsonWriter value method first calls value_prefix, which decides on commas and line breaks
 * from two pieces of shared state: has_members_, a stack with one entry per open container, and
 * after_key_, set while a key waits for its value. Callers must pair every begin with its matching
 * end and follow each key with one value. Strings go through append_json_string and floats through
 * append_shortest.
 */
#include "tessarine/library/format/json_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tessarine::format {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t utf8_sequence(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t n = s.size() - i;
  // Checks the bound itself, so a sequence cut off by the end of the string counts as invalid
  // instead of being read past.
  auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  if (c < 0x80) return 1;
  // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only encode characters that fit in one
  // byte.
  if (c >= 0xC2 && c <= 0xDF) return n >= 2 && cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (n < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
    unsigned char c1 = b(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (n < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    unsigned char c1 = b(i + 1);
    // After 0xF0 a smaller second byte would be overlong, and after 0xF4 a larger one would pass
    // U+10FFFF, the last code point.
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 > 0x8F) return 0;
    return 4;
  }
  return 0;
}

// Lays out the shortest digits of a finite, non-zero value. `max_kk` and `min_kk` bound the
// position of the decimal point for which plain notation is used.
template <typename F>
void append_shortest(std::string& out, F v, int max_kk, int min_kk) {
  // JSON has no notation for NaN or infinity, so both are written as zero.
  if (!std::isfinite(v)) {
    out += "0.0";
    return;
  }
  if (v == 0) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same F, so a float
  // is not padded out with the digits of its double.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // [-]d[.ddd]e[+-]xx
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::string_view exp_text = sci.substr(e_at + 1);
  // from_chars does not accept a leading plus sign.
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);

  const int length = static_cast<int>(digits.size());
  const int kk = exp10 + 1;  // value = 0.digits * 10^kk
  const int k = kk - length;
  // Whole numbers: for 1e15 as a double, digits is "1", kk is 16 and k is 15, giving 1 and fifteen
  // zeros, then ".0". 1e16 has kk 17, past the limit of 16, and becomes 1e16.
  if (k >= 0 && kk <= max_kk) {
    out += digits;
    out.append(static_cast<size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= max_kk) {
    out.append(digits, 0, static_cast<size_t>(kk));
    out += '.';
    out.append(digits, static_cast<size_t>(kk));
  } else if (kk > min_kk && kk <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    // Runs of characters written as they stand go in one piece.
    size_t run = i;
    while (run < s.size()) {
      unsigned char r = static_cast<unsigned char>(s[run]);
      // Bytes from 0x80 up leave the run because they need the UTF-8 check below.
      if (r < 0x20 || r >= 0x80 || r == '"' || r == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(s, i, run - i);
      i = run;
      if (i == s.size()) break;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = utf8_sequence(s, i);
      if (n == 0) {
        // U+FFFD in UTF-8. Only one byte is skipped, so the two bytes E2 82 at the end of a string
        // give two replacement characters.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void append_f64(std::string& out, double v) { append_shortest(out, v, 16, -5); }
// The limits differ by type: 0.000001 is written plainly as a float (kk -5 is above -6) but as
// 1e-6 as a double.
void append_f32(std::string& out, float v) { append_shortest(out, v, 13, -6); }

void JsonWriter::newline_indent(size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

// Runs before every key and value. A value right after a key needs no separator, as the key has
// already placed it, and a top-level value has no container to separate it from.
void JsonWriter::value_prefix() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_members_.empty()) return;
  if (has_members_.back()) out_ += ',';
  has_members_.back() = true;
  if (style_ == Style::Pretty) newline_indent(has_members_.size());
}

JsonWriter& JsonWriter::begin_object() {
  value_prefix();
  out_ += '{';
  has_members_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  // Read before the pop, so that an empty container closes on the same line and the bracket of a
  // filled one lines up with the outer depth.
  bool had = has_members_.back();
  has_members_.pop_back();
  if (had && style_ == Style::Pretty) newline_indent(has_members_.size());
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  value_prefix();
  out_ += '[';
  has_members_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  bool had = has_members_.back();
  has_members_.pop_back();
  if (had && style_ == Style::Pretty) newline_indent(has_members_.size());
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
  value_prefix();
  append_json_string(out_, k);
  out_ += style_ == Style::Pretty ? ": " : ":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view s) {
  value_prefix();
  append_json_string(out_, s);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool b) {
  value_prefix();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  value_prefix();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::i64(int64_t v) {
  value_prefix();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  return *this;
}

JsonWriter& JsonWriter::u64(uint64_t v) {
  value_prefix();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  return *this;
}

JsonWriter& JsonWriter::u128(unsigned __int128 v) {
  value_prefix();
  char buf[48];
  char* p = buf + sizeof buf;
  // Digits are filled in from the end of the buffer. The loop runs at least once so that 0 gives
  // "0", and the largest value has 39 digits, which fits in 48.
  do {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  out_.append(p, buf + sizeof buf);
  return *this;
}

JsonWriter& JsonWriter::f64(double v) {
  value_prefix();
  append_f64(out_, v);
  return *this;
}

JsonWriter& JsonWriter::f32(float v) {
  value_prefix();
  append_f32(out_, v);
  return *this;
}

}  // namespace tessarine::format
