/*
 * Reads strict JSON with nlohmann's event parser and passes each value to a JsonEvents handler,
 * turning a failure into a message with line and column. The parser reads through an iterator that
 * records its progress, while an adapter forwards the events, limits the nesting and keeps a
 * syntax error's text. A syntax error is placed where the parser reports it, a handler's refusal
 * where the reading had got to. The functions at the end word an unexpected value for such
 * messages.
 */
#include "tessarine/library/format/json_reader.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

#include "tessarine/base/format.hpp"
#include "tessarine/library/format/json_writer.hpp"

namespace tessarine::format {

namespace {

// An input iterator that publishes how far the parser has read, so that an event can be
// placed in the text (the parser itself does not tell its handler where it is).
struct TrackingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  // Points to a variable outside the iterator, because the parser works on copies; whichever copy
  // advances, the caller sees it.
  const char** mark = nullptr;

  reference operator*() const { return *p; }
  TrackingIterator& operator++() {
    *mark = ++p;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) {
    return a.p == b.p;
  }
  friend bool operator!=(const TrackingIterator& a, const TrackingIterator& b) {
    return a.p != b.p;
  }
};

std::string at_position(std::string_view text, size_t offset, std::string message) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return strfmt("{} at line {} column {}", message, line, offset - line_start);
}

// The syntax error's own description, without the library's prefix and position.
std::string syntax_description(const std::string& what) {
  size_t at = what.find("parse error");
  if (at != std::string::npos) {
    size_t colon = what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Forwards the parser's events. A false from any of these methods stops the parse, which is how a
// handler refuses a value.
class SaxAdapter {
 public:
  using json = nlohmann::json;
  SaxAdapter(JsonEvents& events, size_t max_depth = kMaxJsonDepth)
      : ev_(events), max_depth_(max_depth) {}

  bool null() { return ev_.on_null(); }
  bool boolean(bool b) { return ev_.on_bool(b); }
  bool number_integer(json::number_integer_t v) { return ev_.on_int(v); }
  bool number_unsigned(json::number_unsigned_t v) { return ev_.on_uint(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return ev_.on_float(v); }
  bool string(json::string_t& s) { return ev_.on_string(s); }
  // JSON text has no binary values, but the parser's interface asks for the method.
  bool binary(json::binary_t&) {
    ev_.error = "unexpected binary value";
    return false;
  }
  bool start_object(std::size_t) { return enter() && ev_.on_start_object(); }
  bool key(json::string_t& k) { return ev_.on_key(k); }
  bool end_object() {
    --depth_;
    return ev_.on_end_object();
  }
  bool start_array(std::size_t) { return enter() && ev_.on_start_array(); }
  bool end_array() {
    --depth_;
    return ev_.on_end_array();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    syntax_position_ = position;
    syntax_ = syntax_description(e.what());
    return false;
  }

  // The text serves as the flag: when it is empty, the handler or the depth limit stopped the
  // parse.
  bool syntax_failed() const { return !syntax_.empty(); }
  size_t syntax_position() const { return syntax_position_; }
  const std::string& syntax() const { return syntax_; }

 private:
  bool enter() {
    // Counted before the handler hears of the opening: with a limit of 2, the third "[" of "[[["
    // is refused.
    if (++depth_ > max_depth_) {
      ev_.error = "recursion limit exceeded";
      return false;
    }
    return true;
  }

  JsonEvents& ev_;
  size_t max_depth_;
  size_t depth_ = 0;
  std::string syntax_;
  size_t syntax_position_ = 0;
};

// Goes through the JSON writer, so that a quote inside the text comes out escaped.
std::string quoted(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

}  // namespace

Status parse_json(std::string_view bytes, JsonEvents& events) {
  events.error.clear();
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return Error(at_position(bytes, 1, "expected value"));
  }
  // The parser takes a NUL byte for the end of the text, so a value followed by NUL and any
  // garbage would pass. No JSON text holds a raw NUL (in a string it must be escaped).
  if (size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    return Error(at_position(bytes, nul, "unexpected NUL byte"));
  }
  const char* base = bytes.data();
  const char* mark = base;
  TrackingIterator first{base, &mark};
  TrackingIterator last{base + bytes.size(), &mark};
  SaxAdapter sax(events);
  bool ok = nlohmann::json::sax_parse(first, last, &sax, nlohmann::json::input_format_t::json,
                                      /*strict=*/true, /*ignore_comments=*/false);
  if (ok) return {};
  // Checked first because a syntax error has its own position; `mark` serves the other failures
  // and may lie one byte past a number, whose end shows only at the next character.
  if (sax.syntax_failed()) return Error(at_position(bytes, sax.syntax_position(), sax.syntax()));
  std::string message = events.error.empty() ? std::string("invalid JSON") : events.error;
  return Error(at_position(bytes, static_cast<size_t>(mark - base), std::move(message)));
}

std::string json_unexpected_null() { return "null"; }
std::string json_unexpected_bool(bool b) { return strfmt("boolean `{}`", b ? "true" : "false"); }
std::string json_unexpected_int(int64_t v) { return strfmt("integer `{}`", std::to_string(v)); }
std::string json_unexpected_uint(uint64_t v) { return strfmt("integer `{}`", std::to_string(v)); }
std::string json_unexpected_float(double v) {
  std::string s;
  append_f64(s, v);
  return strfmt("floating point `{}`", s);
}
std::string json_unexpected_string(std::string_view s) { return "string " + quoted(s); }

}  // namespace tessarine::format
