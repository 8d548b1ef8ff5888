#pragma once
// "{}" placeholder formatting for log lines and error contexts (the toolchain has no <format>).

#include <sstream>
#include <string>
#include <string_view>

namespace tessarine {

namespace internal {
inline void append_arg(std::string& out, std::string_view s) { out += s; }
inline void append_arg(std::string& out, const std::string& s) { out += s; }
inline void append_arg(std::string& out, const char* s) { out += s; }
inline void append_arg(std::string& out, char c) { out += c; }
template <typename T>
void append_arg(std::string& out, const T& v) {
  if constexpr (requires { v.str(); }) {
    out += v.str();
  } else if constexpr (requires { v.string(); }) {
    out += v.string();  // filesystem paths, without quotes
  } else {
    std::ostringstream s;
    s << v;
    out += s.str();
  }
}
}  // namespace internal

// Replaces each "{}" in `pattern` by the next argument, in order. Extra "{}" stay as written.
template <typename... Args>
std::string strfmt(std::string_view pattern, const Args&... args) {
  std::string out;
  out.reserve(pattern.size() + 16 * sizeof...(Args));
  size_t pos = 0;
  auto next = [&](const auto& arg) {
    size_t at = pattern.find("{}", pos);
    if (at == std::string_view::npos) return;
    out.append(pattern.substr(pos, at - pos));
    internal::append_arg(out, arg);
    pos = at + 2;
  };
  (next(args), ...);
  (void)next;
  out.append(pattern.substr(pos));
  return out;
}

}  // namespace tessarine
