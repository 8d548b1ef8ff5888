#pragma once
// Strict reading of one JSON document as a stream of events: whitespace may surround the
// value, nothing else may follow it, a byte-order mark is refused, nesting deeper than
// `kMaxJsonDepth` is refused, and every message ends with the line and column of the fault.

#include <cstdint>
#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::format {

inline constexpr size_t kMaxJsonDepth = 128;

// Receives the events of a document. A handler that returns false stops the reading; it sets
// `error` to its message first (the reader adds the position).
class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  virtual bool on_null() = 0;
  virtual bool on_bool(bool b) = 0;
  virtual bool on_int(int64_t v) = 0;    // a negative integer
  virtual bool on_uint(uint64_t v) = 0;  // a non-negative integer
  // A number written with a fraction or an exponent, or an integer too large for 64 bits.
  virtual bool on_float(double v) = 0;
  // Strings and keys may be moved from.
  virtual bool on_string(std::string& s) = 0;
  virtual bool on_start_object() = 0;
  virtual bool on_key(std::string& k) = 0;
  virtual bool on_end_object() = 0;
  virtual bool on_start_array() = 0;
  virtual bool on_end_array() = 0;

  std::string error;
};

// Feeds the events of `bytes` to `events`. Messages: the handler's, or the syntax error's,
// followed by " at line L column C".
Status parse_json(std::string_view bytes, JsonEvents& events);

// The same without placing the fault in the text, for bulk data whose messages are never shown
// (it reads several times faster). `max_depth` is the nesting this document may still use.
Status parse_json_unplaced(std::string_view bytes, JsonEvents& events,
                           size_t max_depth = kMaxJsonDepth);

// "invalid type: <what `v` is>, expected <expected>" and friends, for handlers.
std::string json_unexpected_null();
std::string json_unexpected_bool(bool b);
std::string json_unexpected_int(int64_t v);
std::string json_unexpected_uint(uint64_t v);
std::string json_unexpected_float(double v);
std::string json_unexpected_string(std::string_view s);
inline std::string json_unexpected_object() { return "map"; }
inline std::string json_unexpected_array() { return "sequence"; }

}  // namespace tessarine::format
