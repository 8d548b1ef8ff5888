#pragma once
// Strict readers of the manifest, a board and an item. Unknown keys are skipped with their
// values, a known key given twice or a required key missing makes the record unreadable
// ("duplicate field `x`", "missing field `x`"), integers must be integers in range, ids must
// be in one of the accepted forms, and a null in a float field reads as 0 (a record is never
// lost for it). The record holds exactly the stored values; the caller decides `id` and `board`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::format {

Result<LibraryManifest> parse_manifest(std::string_view bytes);
Result<Board> parse_board(std::string_view bytes);
Result<Item> parse_item(std::string_view bytes);

// The reader of one record as an event handler. An enclosing handler (a file that embeds
// board or item objects) forwards the events of one object to it until `complete()`.
class RecordEvents final : public JsonEvents {
 public:
  enum class Kind { Manifest, Board, Item };
  // Records nest three levels deep at most (item, asset, colours).
  explicit RecordEvents(Kind kind) : kind_(kind) { stack_.reserve(4); }

  bool complete() const { return complete_; }

  LibraryManifest manifest;
  Board board;
  Item item;

  bool on_null() override;
  bool on_bool(bool b) override;
  bool on_int(int64_t v) override;
  bool on_uint(uint64_t v) override;
  bool on_float(double v) override;
  bool on_string(std::string& s) override;
  bool on_start_object() override;
  bool on_key(std::string& k) override;
  bool on_end_object() override;
  bool on_start_array() override;
  bool on_end_array() override;

  // The kinds of JSON values a record's field may hold, as met while reading.
  struct Scalar {
    enum Type { Null, Bool, Int, Uint, Float, String } type;
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string* s = nullptr;
  };
  enum class Frame : uint8_t { Manifest, Board, Tag, Item, Asset, Canvas, Tags, TagIds, Colors };

 private:
  struct Level {
    Frame frame;
    int8_t field;  // key just read, kExpectKey, or kSkipValue for an unknown key
    uint32_t seen;
  };

  bool scalar(const Scalar& v);
  bool start(bool is_object);
  bool assign(Level& level, const Scalar& v);
  bool open_field(Level& level, bool is_object);
  bool fail(std::string message);

  Kind kind_;
  std::vector<Level> stack_;
  size_t skip_depth_ = 0;
  bool complete_ = false;
};

}  // namespace tessarine::format
