// The reader of bulk JSON (the snapshot's tens of megabytes): the same grammar, strictness and
// events as parse_json, without keeping what a placed message needs. Runs of plain text in a
// string are copied whole rather than character by character.

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::format {

namespace {

// A recursive-descent reader. Each reading method starts at `p_` and, on success, leaves it just
// past what it read; false ends the whole read, so nothing is rolled back. A grammar error fills
// `syntax_`, while a refusal by the handler or the depth limit leaves it empty, and
// parse_json_unplaced tells the two apart by that.
class Reader {
 public:
  Reader(std::string_view text, JsonEvents& events, size_t max_depth)
      : p_(text.data()), end_(text.data() + text.size()), ev_(events), max_depth_(max_depth) {
    buffer_.reserve(256);  // grown once, not step by step, for the usual texts
  }

  bool document() {
    skip_space();
    if (!value()) return false;
    skip_space();
    // The text must hold exactly one value: "1 2" fails at the 2.
    if (p_ != end_) return syntax("expected end of input");
    return true;
  }

  const std::string& syntax_error() const { return syntax_; }

 private:
  // Returns false so that a caller can record the message and fail in one statement.
  bool syntax(const char* message) {
    syntax_ = message;
    return false;
  }

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool value() {
    if (p_ == end_) return syntax("unexpected end of input; expected value");
    switch (*p_) {
      case '{':
        return object();
      case '[':
        return array();
      case '"':
        ++p_;
        if (!string()) return false;
        // Keys and strings share `buffer_`, and the next one read overwrites it.
        return ev_.on_string(buffer_);
      case 't':
        return literal("true") && ev_.on_bool(true);
      case 'f':
        return literal("false") && ev_.on_bool(false);
      case 'n':
        return literal("null") && ev_.on_null();
      default:
        // Any other character ends up here, so a stray letter is reported as an invalid number.
        return number();
    }
  }

  bool enter() {
    // Bounds the recursion of value, object and array, and with it the stack that hostile or
    // broken nesting could use. The count goes down only at a proper close, which is enough
    // because a failure ends the read.
    if (++depth_ > max_depth_) {
      ev_.error = "recursion limit exceeded";
      return false;
    }
    return true;
  }

  bool object() {
    ++p_;
    if (!enter() || !ev_.on_start_object()) return false;
    skip_space();
    // The empty object is settled here, because the loop below insists on a key at each turn. That
    // is also why {"a":1,} fails: after the comma a quote must follow.
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      --depth_;
      return ev_.on_end_object();
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') return syntax("expected string literal");
      ++p_;
      if (!string() || !ev_.on_key(buffer_)) return false;
      skip_space();
      if (p_ == end_ || *p_ != ':') return syntax("expected ':'");
      ++p_;
      skip_space();
      if (!value()) return false;
      skip_space();
      if (p_ == end_) return syntax("unexpected end of input; expected ',' or '}'");
      if (*p_ == ',') {
        ++p_;
        skip_space();
        continue;
      }
      if (*p_ != '}') return syntax("expected ',' or '}'");
      ++p_;
      --depth_;
      return ev_.on_end_object();
    }
  }

  bool array() {
    ++p_;
    if (!enter() || !ev_.on_start_array()) return false;
    skip_space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      --depth_;
      return ev_.on_end_array();
    }
    for (;;) {
      // After a comma a value must follow, so "[1,]" fails here with "]" taken as the start of a
      // number.
      if (!value()) return false;
      skip_space();
      if (p_ == end_) return syntax("unexpected end of input; expected ',' or ']'");
      if (*p_ == ',') {
        ++p_;
        skip_space();
        continue;
      }
      if (*p_ != ']') return syntax("expected ',' or ']'");
      ++p_;
      --depth_;
      return ev_.on_end_array();
    }
  }

  bool literal(std::string_view word) {
    // The length is tested first, so that memcmp does not read past the end. What follows the word
    // is left to the caller: "truex" fails there at the x.
    if (static_cast<size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
      return syntax("invalid literal");
    p_ += word.size();
    return true;
  }

  // The text of a string whose opening quote has been read, into `buffer_`, up to and past its
  // closing quote. Control characters must be escaped; the bytes must be UTF-8.
  bool string() {
    buffer_.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        // Unsigned, since a plain char may be negative for bytes from 0x80 up and would then pass
        // for a control character.
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      buffer_.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return syntax("invalid string: missing closing quote");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        // Both helpers append to `buffer_` and move `p_` past what they read, so the next turn
        // starts a new plain run.
        if (!escape()) return false;
      } else if (c >= 0x80) {
        if (!multibyte()) return false;
      } else {
        return syntax("invalid string: control character must be escaped");
      }
    }
  }

  bool escape() {
    ++p_;
    if (p_ == end_) return syntax("invalid string: missing closing quote");
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        buffer_ += c;
        return true;
      case 'b':
        buffer_ += '\b';
        return true;
      case 'f':
        buffer_ += '\f';
        return true;
      case 'n':
        buffer_ += '\n';
        return true;
      case 'r':
        buffer_ += '\r';
        return true;
      case 't':
        buffer_ += '\t';
        return true;
      case 'u':
        return unicode_escape();
      default:
        return syntax("invalid string: forbidden character after backslash");
    }
  }

  // Gives -1 when fewer than four characters remain or one is no hex digit. "00e9" gives 14 * 16 +
  // 9 = 233.
  int hex4() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return -1;
      }
      v = v * 16 + d;
    }
    return v;
  }

  // After "\u": one code point, or a surrogate pair written as two escapes.
  bool unicode_escape() {
    int code = hex4();
    if (code < 0) return syntax("invalid string: '\\u' must be followed by 4 hex digits");
    // A low surrogate is valid only as the second half of a pair, which is read below, so one met
    // here stands alone.
    if (code >= 0xDC00 && code <= 0xDFFF)
      return syntax("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
        return syntax(
            "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      p_ += 2;
      const int low = hex4();
      if (low < 0) return syntax("invalid string: '\\u' must be followed by 4 hex digits");
      if (low < 0xDC00 || low > 0xDFFF)
        return syntax(
            "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      // Each half carries ten bits. For D83D and DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    tessarine::text::append_utf8(buffer_, static_cast<char32_t>(code));
    return true;
  }

  // One UTF-8 sequence of two to four bytes, as RFC 3629 allows them.
  bool multibyte() {
    const auto b0 = static_cast<unsigned char>(*p_);
    size_t extra;
    // Only the second byte's range depends on the first. After E0 and F0 the raised minimum
    // refuses overlong forms, after ED the lowered maximum refuses surrogates, and after F4 it
    // refuses code points above U+10FFFF. C0 and C1 could only begin overlong forms and fall to
    // the last branch.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      return syntax("invalid string: ill-formed UTF-8 byte");
    }
    // The sequence takes `extra` + 1 bytes, so exactly `extra` left is still too few. This keeps
    // `p_[i]` below inside the text.
    if (static_cast<size_t>(end_ - p_) <= extra)
      return syntax("invalid string: ill-formed UTF-8 byte");
    for (size_t i = 1; i <= extra; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
      if (b < min || b > max) return syntax("invalid string: ill-formed UTF-8 byte");
    }
    buffer_.append(p_, extra + 1);
    p_ += extra + 1;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? ; an integer that does not fit 64 bits is
  // read as a float, and a float beyond the largest double is refused.
  bool number() {
    const char* start = p_;
    // Reads `*p_` unchecked: value calls this only when a character is left.
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return syntax("invalid number");
    // A leading zero ends the integer part, so "012" reads as 0 and the caller then fails at the
    // 1.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (!digit()) return syntax("invalid number; expected digit after '.'");
      while (digit()) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digit()) return syntax("invalid number; expected digit after exponent sign");
      while (digit()) ++p_;
    }
    if (integer) {
      // The sign picks the event: 5 goes to on_uint, -5 to on_int, and "-0" arrives as the integer
      // 0. Out of range, as with 18446744073709551616, from_chars reports an error and the number
      // goes on to the float below.
      if (negative) {
        int64_t v = 0;
        auto [at, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && at == p_) return ev_.on_int(v);
      } else {
        uint64_t v = 0;
        auto [at, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && at == p_) return ev_.on_uint(v);
      }
    }
    const double v = to_double(start, static_cast<size_t>(p_ - start));
    // "1e400" becomes infinite and is refused, while "1e-400" is merely rounded to zero or near it
    // and passes.
    if (!std::isfinite(v)) return syntax("number overflow");
    return ev_.on_float(v);
  }

  // As strtod reads it in the "C" locale, whatever the program's locale is.
  static double to_double(const char* text, size_t size) {
    // Created at the first call and kept for the rest of the program, as making a locale for each
    // number would be costly.
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l needs a terminating NUL, which the text lacks after a number. Up to 63 characters
    // are copied to the stack; longer ones go through a string, which must live until the return.
    char small[64];
    std::string large;
    const char* z;
    if (size < sizeof small) {
      std::memcpy(small, text, size);
      small[size] = '\0';
      z = small;
    } else {
      large.assign(text, size);
      z = large.c_str();
    }
    return ::strtod_l(z, nullptr, c_locale);
  }

  const char* p_;
  const char* end_;
  JsonEvents& ev_;
  size_t max_depth_;
  size_t depth_ = 0;
  std::string buffer_;
  std::string syntax_;
};

}  // namespace

// Needs no search for NUL bytes as parse_json does: here a NUL does not end the text, but fails as
// a control character in a string or as a stray character outside one. The grammar's message is
// preferred, then the handler's own, then a general one.
Status parse_json_unplaced(std::string_view bytes, JsonEvents& events, size_t max_depth) {
  events.error.clear();
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Error("expected value");
  Reader reader(bytes, events, max_depth);
  if (reader.document()) return {};
  if (!reader.syntax_error().empty()) return Error(reader.syntax_error());
  return Error(events.error.empty() ? std::string("invalid JSON") : events.error);
}

}  // namespace tessarine::format
