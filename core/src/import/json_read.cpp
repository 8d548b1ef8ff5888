#include "tessarine/import/json_read.hpp"

#include <new>

#include "tessarine/base/format.hpp"

namespace tessarine::import {

namespace {

using json = nlohmann::json;

// nlohmann's texts start with "[json.exception.parse_error.101] "; the tag says nothing to a
// reader.
std::string plain_message(const char* what) {
  std::string_view s(what);
  if (!s.empty() && s[0] == '[') {
    size_t close = s.find("] ");
    if (close != std::string_view::npos) s.remove_prefix(close + 2);
  }
  return std::string(s);
}

// Builds the tree while counting nesting and values. The library's own callback parser would
// count too, but it looks through every earlier sibling each time an object in a list ends,
// which makes a long list of objects quadratic.
class LimitedDom {
 public:
  LimitedDom(json& root, int max_depth, size_t max_values)
      : dom_(root, /*allow_exceptions=*/false), max_depth_(max_depth), max_values_(max_values) {}

  bool null() { return value() && dom_.null(); }
  bool boolean(bool b) { return value() && dom_.boolean(b); }
  bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) {
    return value() && dom_.number_float(v, s);
  }
  bool string(std::string& s) { return value() && dom_.string(s); }
  bool binary(json::binary_t& b) { return value() && dom_.binary(b); }
  bool start_object(std::size_t n) { return open() && dom_.start_object(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return open() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool key(std::string& k) { return dom_.key(k); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = plain_message(e.what());
    return false;
  }

  std::string error;

 private:
  bool value() {
    if (++values_ <= max_values_) return true;
    error = strfmt("more than {} values", max_values_);
    return false;
  }
  bool open() {
    if (depth_ >= max_depth_) {
      error = strfmt("nesting deeper than {} levels", max_depth_);
      return false;
    }
    ++depth_;
    return value();
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int max_depth_;
  size_t max_values_;
  int depth_ = 0;
  size_t values_ = 0;
};

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text, int max_depth, size_t max_values) {
  // The parser takes a NUL byte for the end of the text; no JSON text holds a raw one.
  if (text.find('\0') != std::string_view::npos) return Error("unexpected NUL byte");
  try {
    json root;
    LimitedDom sax(root, max_depth, max_values);
    if (!json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/false)) {
      return Error(sax.error.empty() ? std::string("invalid JSON") : sax.error);
    }
    return root;
  } catch (const nlohmann::json::exception& e) {
    return Error(plain_message(e.what()));
  } catch (const std::bad_alloc&) {
    return Error("no memory to read the document");
  }
}

}  // namespace tessarine::import
