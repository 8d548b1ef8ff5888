#include "tessarine/import/json_read.hpp"

#include "tessarine/base/format.hpp"

namespace tessarine::import {

namespace {

struct TooDeep {};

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

Result<nlohmann::json> parse_json(std::string_view text, int max_depth) {
  auto limit = [max_depth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > max_depth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    return Error(strfmt("nesting deeper than {} levels", max_depth));
  } catch (const nlohmann::json::exception& e) {
    return Error(plain_message(e.what()));
  }
}

}  // namespace tessarine::import
