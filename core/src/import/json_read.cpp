#include "tessarine/import/json_read.hpp"

#include <new>

#include "tessarine/base/format.hpp"

namespace tessarine::import {

namespace {

struct TooDeep {};
struct TooMany {};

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

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text, int max_depth, size_t max_values) {
  using Event = nlohmann::json::parse_event_t;
  size_t values = 0;
  auto limit = [max_depth, max_values, &values](int depth, Event event, nlohmann::json&) {
    if (depth > max_depth) throw TooDeep{};
    if (event == Event::value || event == Event::object_start || event == Event::array_start) {
      if (++values > max_values) throw TooMany{};
    }
    return true;
  };
  // The parser takes a NUL byte for the end of the text; no JSON text holds a raw one.
  if (text.find('\0') != std::string_view::npos) return Error("unexpected NUL byte");
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    return Error(strfmt("nesting deeper than {} levels", max_depth));
  } catch (const TooMany&) {
    return Error(strfmt("more than {} values", max_values));
  } catch (const nlohmann::json::exception& e) {
    return Error(plain_message(e.what()));
  } catch (const std::bad_alloc&) {
    return Error("no memory to read the document");
  }
}

}  // namespace tessarine::import
