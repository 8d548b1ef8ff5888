/*
 * Reads manifest, board and item records directly from JSON parser events, without building a
 * document tree. Each parse function creates a RecordEvents for one kind of record and passes it
 * to parse_json; the on_ methods then fill the record. stack_ holds one Level per open object or
 * array, on_key turns a name into a field number on the top level, and the next value goes through
 * scalar or start to that field. Unknown keys are skipped with their whole value. A bad value, a
 * repeated field or a missing required one sets error and returns false.
 */
#include "tessarine/library/format/record_reader.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "tessarine/base/format.hpp"
#include "tessarine/library/format/json_writer.hpp"

namespace tessarine::format {

namespace {

using Frame = RecordEvents::Frame;
using Scalar = RecordEvents::Scalar;

// Both markers are negative so that they cannot be mistaken for a field number. kExpectKey means
// no key is waiting for a value; kSkipValue means the waiting key is unknown and its value is to
// be dropped.
constexpr int8_t kExpectKey = -1;
constexpr int8_t kSkipValue = -2;

// Describes one object type. fields and expected run in parallel, and required holds indexes into
// them. on_key stores the index of the matching name and assign compares it with the enums below,
// so a new field must take the same place in all three. An object can have at most 32 fields,
// since Level::seen is used with one bit of a uint32_t per field.
struct Schema {
  std::string_view type;                   // for "expected struct X"
  std::vector<std::string_view> fields;    // in file order
  std::vector<int> required;               // in the order a missing one is named
  std::vector<std::string_view> expected;  // what each field holds, for messages
};

// Field numbers, in the order of each schema's `fields`.
namespace manifest_f {
enum { schemaVersion, id, createdAt };
}
namespace board_f {
enum { id, title, emoji, favorite, createdAt, updatedAt, deletedAt, tags, layout };
}
namespace tag_f {
enum { id, title, color, order };
}
namespace item_f {
enum {
  id,
  kind,
  title,
  text,
  brief,
  url,
  order,
  tagIds,
  asset,
  createdAt,
  updatedAt,
  deletedAt,
  trashedWithBoard,
  canvas
};
}
namespace asset_f {
enum { file, mime, width, height, bytes, colors, pages, screenshot };
}
namespace canvas_f {
enum { x, y, w, h, z };
}

// The tables are built once, on first use, and live until the program ends, so the returned
// references stay valid. Only object frames have a schema; Tags, TagIds and Colors are arrays and
// are handled before any lookup by name.
const Schema& schema(Frame f) {
  // createdAt is not required here, so a manifest without it keeps the value the record was
  // constructed with. The same holds for each field missing from a required list.
  static const Schema manifest{"struct LibraryManifest",
                               {"schemaVersion", "id", "createdAt"},
                               {0, 1},
                               {"u32", "a UUID string", "i64"}};
  static const Schema board{
      "struct Board",
      {"id", "title", "emoji", "favorite", "createdAt", "updatedAt", "deletedAt", "tags", "layout"},
      {board_f::id, board_f::title, board_f::createdAt, board_f::updatedAt},
      {"a UUID string", "a string", "a string", "a boolean", "i64", "i64", "i64", "a sequence",
       "a board layout"}};
  static const Schema tag{"struct Tag",
                          {"id", "title", "color", "order"},
                          {0, 1, 2, 3},
                          {"a UUID string", "a string", "a string", "f64"}};
  static const Schema item{
      "struct Item",
      {"id", "kind", "title", "text", "brief", "url", "order", "tagIds", "asset", "createdAt",
       "updatedAt", "deletedAt", "trashedWithBoard", "canvas"},
      {item_f::id, item_f::kind, item_f::createdAt, item_f::updatedAt},
      {"a UUID string", "an item kind", "a string", "a string", "a string", "a string", "f64",
       "a sequence", "struct Asset", "i64", "i64", "i64", "a boolean", "struct CanvasRect"}};
  static const Schema asset{
      "struct Asset",
      {"file", "mime", "width", "height", "bytes", "colors", "pages", "screenshot"},
      {asset_f::file, asset_f::mime},
      {"a string", "a string", "u32", "u32", "u64", "a sequence", "u32", "a boolean"}};
  static const Schema canvas{"struct CanvasRect",
                             {"x", "y", "w", "h", "z"},
                             {0, 1, 2, 3},
                             {"f32", "f32", "f32", "f32", "i64"}};
  switch (f) {
    case Frame::Manifest:
      return manifest;
    case Frame::Board:
      return board;
    case Frame::Tag:
      return tag;
    case Frame::Item:
      return item;
    case Frame::Asset:
      return asset;
    default:
      return canvas;
  }
}

// Puts the offending value into words for an error message. A String scalar must have its pointer
// set, as it is dereferenced here.
std::string describe(const Scalar& v) {
  switch (v.type) {
    case Scalar::Null:
      return json_unexpected_null();
    case Scalar::Bool:
      return json_unexpected_bool(v.b);
    case Scalar::Int:
      return json_unexpected_int(v.i);
    case Scalar::Uint:
      return json_unexpected_uint(v.u);
    case Scalar::Float:
      return json_unexpected_float(v.d);
    case Scalar::String:
      return json_unexpected_string(*v.s);
  }
  return "value";
}

// A text read from the file, for a message: escaped like JSON, between backticks.
std::string ticked(const std::string& text) {
  std::string quoted;
  append_json_string(quoted, text);
  // Its quotes become the backticks (in place: joining pieces here made GCC 12 warn falsely
  // about overlapping copies in optimised builds).
  quoted.front() = '`';
  quoted.back() = '`';
  return quoted;
}

std::string invalid_type(const std::string& what, std::string_view expected) {
  return strfmt("invalid type: {}, expected {}", what, expected);
}

// Conversions of one scalar into a field. Each returns an error message, empty on success.
std::string to_string_field(const Scalar& v, std::string& out) {
  if (v.type != Scalar::String) return invalid_type(describe(v), "a string");
  // Copied, not moved: the reader keeps its grown buffer for the next string, and the field
  // gets a buffer of its own size.
  out.assign(*v.s);
  return {};
}

// Separates two failures: a value that is not a string is an invalid type, while a string that
// does not parse as an id is an invalid value. out is left alone in both cases.
std::string to_id(const Scalar& v, Id& out) {
  if (v.type != Scalar::String) return invalid_type(describe(v), "a UUID string");
  auto id = Id::parse(*v.s);
  if (!id) return strfmt("invalid value: {}, expected a UUID string", describe(v));
  out = *id;
  return {};
}

std::string to_bool(const Scalar& v, bool& out) {
  if (v.type != Scalar::Bool) return invalid_type(describe(v), "a boolean");
  out = v.b;
  return {};
}

template <typename U>
std::string to_unsigned(const Scalar& v, U& out, std::string_view name) {
  // The range is checked before the cast, which would otherwise wrap silently: 4294967296 would
  // become 0 in a u32.
  if (v.type == Scalar::Uint && v.u <= std::numeric_limits<U>::max()) {
    out = static_cast<U>(v.u);
    return {};
  }
  // A number of the wrong range or sign is an invalid value, not an invalid type. Int is refused
  // whatever it holds, so a non-negative number has to arrive as Uint to be stored.
  if (v.type == Scalar::Uint || v.type == Scalar::Int) {
    return strfmt("invalid value: {}, expected {}", describe(v), name);
  }
  return invalid_type(describe(v), name);
}

std::string to_i64(const Scalar& v, int64_t& out) {
  if (v.type == Scalar::Int) {
    out = v.i;
    return {};
  }
  if (v.type == Scalar::Uint) {
    // 9223372036854775807 is the largest Uint that fits; one more is refused instead of turning
    // negative in the cast.
    if (v.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return strfmt("invalid value: {}, expected i64", describe(v));
    }
    out = static_cast<int64_t>(v.u);
    return {};
  }
  return invalid_type(describe(v), "i64");
}

std::string to_opt_i64(const Scalar& v, std::optional<int64_t>& out) {
  if (v.type == Scalar::Null) {
    out.reset();
    return {};
  }
  // Converted into a local first, so that out changes only on success.
  int64_t t = 0;
  std::string e = to_i64(v, t);
  if (e.empty()) out = t;
  return e;
}

// A null float is taken as absent, which for every float field is 0.
std::string to_f64(const Scalar& v, double& out) {
  switch (v.type) {
    case Scalar::Null:
      out = 0;
      return {};
    case Scalar::Int:
      out = static_cast<double>(v.i);
      return {};
    case Scalar::Uint:
      // Integers are welcome in float fields, though above 2^53 not every one has an exact double.
      out = static_cast<double>(v.u);
      return {};
    case Scalar::Float:
      out = v.d;
      return {};
    default:
      return invalid_type(describe(v), "f64");
  }
}

std::string to_f32(const Scalar& v, float& out) {
  double d = 0;
  // The type is checked here so that the message names f32. After that to_f64 cannot fail, and its
  // result can be ignored.
  if (v.type != Scalar::Null && v.type != Scalar::Int && v.type != Scalar::Uint &&
      v.type != Scalar::Float) {
    return invalid_type(describe(v), "f32");
  }
  to_f64(v, d);
  constexpr double kMax = std::numeric_limits<float>::max();
  // Converting a double outside the float range is undefined in C++, so such values are set to
  // infinity explicitly: 1e39 becomes infinity and -1e39 negative infinity.
  if (d > kMax) {
    out = std::numeric_limits<float>::infinity();
  } else if (d < -kMax) {
    out = -std::numeric_limits<float>::infinity();
  } else {
    out = static_cast<float>(d);
  }
  return {};
}

std::string to_kind(const Scalar& v, ItemKind& out) {
  if (v.type != Scalar::String) return invalid_type(describe(v), "an item kind");
  auto k = item_kind_from_name(*v.s);
  if (!k) {
    // The names are spelled out by hand and have to be kept in step with those item_kind_from_name
    // accepts.
    return strfmt("unknown variant {}, expected one of `image`, `note`, `bookmark`, `document`",
                  ticked(*v.s));
  }
  out = *k;
  return {};
}

std::string to_layout(const Scalar& v, BoardLayout& out) {
  if (v.type != Scalar::String) return invalid_type(describe(v), "a board layout");
  if (*v.s == "grid") {
    out = BoardLayout::Grid;
  } else if (*v.s == "canvas") {
    out = BoardLayout::Canvas;
  } else {
    return strfmt("unknown variant {}, expected `grid` or `canvas`", ticked(*v.s));
  }
  return {};
}

Frame root_frame(RecordEvents::Kind kind) {
  switch (kind) {
    case RecordEvents::Kind::Manifest:
      return Frame::Manifest;
    case RecordEvents::Kind::Board:
      return Frame::Board;
    default:
      return Frame::Item;
  }
}

}  // namespace

// Returns false so that a handler can record the message and refuse the event in one return
// statement.
bool RecordEvents::fail(std::string message) {
  error = std::move(message);
  return false;
}

// Stores a scalar in the field chosen by the last key. The frame selects the record and the field
// number its member; the conversion leaves its message in e, which is checked once at the end.
// Fields that hold an array or object are listed too, so that a scalar there gets a message naming
// what was expected.
bool RecordEvents::assign(Level& level, const Scalar& v) {
  std::string e;
  const int f = level.field;
  switch (level.frame) {
    case Frame::Manifest:
      if (f == manifest_f::schemaVersion) e = to_unsigned(v, manifest.schemaVersion, "u32");
      if (f == manifest_f::id) e = to_id(v, manifest.id);
      if (f == manifest_f::createdAt) e = to_i64(v, manifest.createdAt);
      break;
    case Frame::Board:
      switch (f) {
        case board_f::id:
          e = to_id(v, board.id);
          break;
        case board_f::title:
          e = to_string_field(v, board.title);
          break;
        case board_f::emoji:
          // Null clears the emoji, just as if the key were absent; title and the other plain
          // strings refuse null.
          if (v.type == Scalar::Null) {
            board.emoji.reset();
          } else {
            e = to_string_field(v, board.emoji.emplace());
          }
          break;
        case board_f::favorite:
          e = to_bool(v, board.favorite);
          break;
        case board_f::createdAt:
          e = to_i64(v, board.createdAt);
          break;
        case board_f::updatedAt:
          e = to_i64(v, board.updatedAt);
          break;
        case board_f::deletedAt:
          e = to_opt_i64(v, board.deletedAt);
          break;
        case board_f::tags:
          e = invalid_type(describe(v), "a sequence");
          break;
        case board_f::layout:
          e = to_layout(v, board.layout);
          break;
      }
      break;
    case Frame::Tag: {
      // start appends the tag before it pushes the Tag level, so back() is the one being read.
      Tag& t = board.tags.back();
      switch (f) {
        case tag_f::id:
          e = to_id(v, t.id);
          break;
        case tag_f::title:
          e = to_string_field(v, t.title);
          break;
        case tag_f::color:
          e = to_string_field(v, t.color);
          break;
        case tag_f::order:
          e = to_f64(v, t.order);
          break;
      }
      break;
    }
    case Frame::Item:
      switch (f) {
        case item_f::id:
          e = to_id(v, item.id);
          break;
        case item_f::kind:
          e = to_kind(v, item.kind);
          break;
        case item_f::title:
          e = to_string_field(v, item.title);
          break;
        case item_f::text:
          e = to_string_field(v, item.text);
          break;
        case item_f::brief:
          e = to_string_field(v, item.brief);
          break;
        case item_f::url:
          e = to_string_field(v, item.url);
          break;
        case item_f::order:
          e = to_f64(v, item.order);
          break;
        case item_f::tagIds:
          e = invalid_type(describe(v), "a sequence");
          break;
        case item_f::asset:
          // Null is the only scalar an asset may have. A real asset arrives as an object and goes
          // through open_field; canvas works the same way.
          if (v.type == Scalar::Null) {
            item.asset.reset();
          } else {
            e = invalid_type(describe(v), "struct Asset");
          }
          break;
        case item_f::createdAt:
          e = to_i64(v, item.createdAt);
          break;
        case item_f::updatedAt:
          e = to_i64(v, item.updatedAt);
          break;
        case item_f::deletedAt:
          e = to_opt_i64(v, item.deletedAt);
          break;
        case item_f::trashedWithBoard:
          e = to_bool(v, item.trashedWithBoard);
          break;
        case item_f::canvas:
          if (v.type == Scalar::Null) {
            item.canvas.reset();
          } else {
            e = invalid_type(describe(v), "struct CanvasRect");
          }
          break;
      }
      break;
    case Frame::Asset: {
      // open_field fills the optional before it pushes the Asset level, so the dereference holds.
      // The Canvas case below relies on the same order.
      Asset& a = *item.asset;
      switch (f) {
        case asset_f::file: {
          // file and mime are not plain std::string members, so the text is converted into a local
          // and assigned from there.
          std::string text;
          e = to_string_field(v, text);
          a.file = text;
          break;
        }
        case asset_f::mime: {
          std::string text;
          e = to_string_field(v, text);
          a.mime = text;
          break;
        }
        case asset_f::width:
          e = to_unsigned(v, a.width, "u32");
          break;
        case asset_f::height:
          e = to_unsigned(v, a.height, "u32");
          break;
        case asset_f::bytes:
          e = to_unsigned(v, a.bytes, "u64");
          break;
        case asset_f::colors:
          e = invalid_type(describe(v), "a sequence");
          break;
        case asset_f::pages:
          e = to_unsigned(v, a.pages, "u32");
          break;
        case asset_f::screenshot:
          e = to_bool(v, a.screenshot);
          break;
      }
      break;
    }
    case Frame::Canvas: {
      CanvasRect& c = *item.canvas;
      switch (f) {
        case canvas_f::x:
          e = to_f32(v, c.x);
          break;
        case canvas_f::y:
          e = to_f32(v, c.y);
          break;
        case canvas_f::w:
          e = to_f32(v, c.w);
          break;
        case canvas_f::h:
          e = to_f32(v, c.h);
          break;
        case canvas_f::z:
          e = to_i64(v, c.z);
          break;
      }
      break;
    }
    default:
      break;
  }
  // The key is used up whether or not the conversion worked; the next value needs a key of its
  // own.
  level.field = kExpectKey;
  if (!e.empty()) return fail(std::move(e));
  return true;
}

// Handles every value that is not an object or array. The order of the tests matters: values
// inside a skipped container are dropped first, then a bare scalar at the top level is refused,
// since stack_.back() needs an open level. Array elements are converted here because they have no
// key, and the rest goes to assign.
bool RecordEvents::scalar(const Scalar& v) {
  if (skip_depth_ > 0) return true;
  if (stack_.empty()) {
    return fail(invalid_type(describe(v), schema(root_frame(kind_)).type));
  }
  Level& top = stack_.back();
  switch (top.frame) {
    case Frame::Tags:
      return fail(invalid_type(describe(v), "struct Tag"));
    case Frame::TagIds: {
      Id id;
      std::string e = to_id(v, id);
      if (!e.empty()) return fail(std::move(e));
      item.tagIds.push_back(id);
      return true;
    }
    case Frame::Colors: {
      std::string c;
      std::string e = to_string_field(v, c);
      if (!e.empty()) return fail(std::move(e));
      item.asset->colors.push_back(c);
      return true;
    }
    default:
      // The value of an unknown key. Resetting the field is all that is needed for a scalar, as
      // there is no nesting to follow.
      if (top.field == kSkipValue) {
        top.field = kExpectKey;
        return true;
      }
      return assign(top, v);
  }
}

// Opens the array or object that a known key holds. level refers into stack_, so its field is
// copied and reset before a new level is pushed. Arrays are wanted for tags, tagIds and colors,
// objects for asset and canvas; all other known fields end in the error at the bottom, worded from
// the schema.
bool RecordEvents::open_field(Level& level, bool is_object) {
  const int f = level.field;
  level.field = kExpectKey;
  std::string what = is_object ? json_unexpected_object() : json_unexpected_array();
  auto push = [&](Frame frame) {
    stack_.push_back(Level{frame, kExpectKey, 0});
    return true;
  };
  switch (level.frame) {
    case Frame::Board:
      if (f == board_f::tags)
        return is_object ? fail(invalid_type(what, "a sequence")) : push(Frame::Tags);
      break;
    case Frame::Item:
      if (f == item_f::tagIds)
        return is_object ? fail(invalid_type(what, "a sequence")) : push(Frame::TagIds);
      if (f == item_f::asset) {
        if (!is_object) return fail(invalid_type(what, "struct Asset"));
        // Must come before the push, because assign and the Colors case of scalar dereference
        // item.asset. canvas is treated alike below.
        item.asset.emplace();
        return push(Frame::Asset);
      }
      if (f == item_f::canvas) {
        if (!is_object) return fail(invalid_type(what, "struct CanvasRect"));
        item.canvas.emplace();
        return push(Frame::Canvas);
      }
      break;
    case Frame::Asset:
      if (f == asset_f::colors)
        return is_object ? fail(invalid_type(what, "a sequence")) : push(Frame::Colors);
      break;
    default:
      break;
  }
  // Any other known field holds a scalar.
  return fail(invalid_type(what, schema(level.frame).expected[static_cast<size_t>(f)]));
}

// Handles the opening of both objects and arrays. The first one must be an object and becomes the
// root level; later ones are judged by the level they appear in.
bool RecordEvents::start(bool is_object) {
  // Inside a skipped value only the depth is counted. For an unknown key holding {"a":[1]} the
  // depth goes 1, 2, 1, 0, and at 0 the keys of the enclosing object are read again.
  if (skip_depth_ > 0) {
    ++skip_depth_;
    return true;
  }
  if (stack_.empty()) {
    if (!is_object)
      return fail(invalid_type(json_unexpected_array(), schema(root_frame(kind_)).type));
    stack_.push_back(Level{root_frame(kind_), kExpectKey, 0});
    return true;
  }
  Level& top = stack_.back();
  switch (top.frame) {
    case Frame::Tags:
      if (!is_object) return fail(invalid_type(json_unexpected_array(), "struct Tag"));
      // Added before its level is pushed, since assign writes to board.tags.back().
      board.tags.emplace_back();
      stack_.push_back(Level{Frame::Tag, kExpectKey, 0});
      return true;
    case Frame::TagIds:
      // Ids and colors are plain strings, so any nested container in these arrays is an error.
      return fail(invalid_type(is_object ? json_unexpected_object() : json_unexpected_array(),
                               "a UUID string"));
    case Frame::Colors:
      return fail(
          invalid_type(is_object ? json_unexpected_object() : json_unexpected_array(), "a string"));
    default:
      if (top.field == kSkipValue) {
        top.field = kExpectKey;
        skip_depth_ = 1;
        return true;
      }
      return open_field(top, is_object);
  }
}

// Finds the key among the fields of the innermost open object and remembers its number for the
// value that follows. The search is linear, which is cheap with 14 names at most.
bool RecordEvents::on_key(std::string& k) {
  if (skip_depth_ > 0) return true;
  Level& top = stack_.back();
  const Schema& s = schema(top.frame);
  for (size_t i = 0; i < s.fields.size(); ++i) {
    if (s.fields[i] != k) continue;
    // One bit per field records that it has been seen. It serves twice: to refuse a repeated key
    // here and to find missing fields in on_end_object.
    uint32_t bit = 1u << i;
    if (top.seen & bit) return fail(strfmt("duplicate field `{}`", k));
    top.seen |= bit;
    top.field = static_cast<int8_t>(i);
    return true;
  }
  // Unknown keys leave no mark in seen, so repeating one is not an error.
  top.field = kSkipValue;
  return true;
}

bool RecordEvents::on_end_object() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  const Level& top = stack_.back();
  const Schema& s = schema(top.frame);
  // Checked only when the object closes, because keys may come in any order. The first gap in the
  // required list is named: an empty board object reports id, not title.
  for (int r : s.required) {
    if (!(top.seen & (1u << r))) return fail(strfmt("missing field `{}`", s.fields[r]));
  }
  stack_.pop_back();
  // The root object has just closed, so the record has all its required fields. top refers to the
  // removed level and must not be used from here on.
  if (stack_.empty()) complete_ = true;
  return true;
}

// Arrays have no required members, so closing one just drops its level. It cannot empty the stack,
// since start refuses an array as the root.
bool RecordEvents::on_end_array() {
  if (skip_depth_ > 0) {
    --skip_depth_;
    return true;
  }
  stack_.pop_back();
  return true;
}

bool RecordEvents::on_start_object() { return start(true); }
bool RecordEvents::on_start_array() { return start(false); }
bool RecordEvents::on_null() { return scalar(Scalar{Scalar::Null}); }
bool RecordEvents::on_bool(bool b) {
  Scalar v{Scalar::Bool};
  v.b = b;
  return scalar(v);
}
bool RecordEvents::on_int(int64_t i) {
  Scalar v{Scalar::Int};
  v.i = i;
  return scalar(v);
}
bool RecordEvents::on_uint(uint64_t u) {
  Scalar v{Scalar::Uint};
  v.u = u;
  return scalar(v);
}
bool RecordEvents::on_float(double d) {
  Scalar v{Scalar::Float};
  v.d = d;
  return scalar(v);
}
// The scalar only borrows the parser's string for the length of this call; the conversions copy
// what they keep.
bool RecordEvents::on_string(std::string& s) {
  Scalar v{Scalar::String};
  v.s = &s;
  return scalar(v);
}

// Uses a fresh RecordEvents for each call, so no state carries over between records. On failure
// only the error is returned and the partly filled manifest is dropped; on success it is moved
// out. The board and item versions below work the same way.
Result<LibraryManifest> parse_manifest(std::string_view bytes) {
  RecordEvents ev(RecordEvents::Kind::Manifest);
  if (Status s = parse_json(bytes, ev); !s) return std::move(s).error();
  return std::move(ev.manifest);
}

Result<Board> parse_board(std::string_view bytes) {
  RecordEvents ev(RecordEvents::Kind::Board);
  if (Status s = parse_json(bytes, ev); !s) return std::move(s).error();
  return std::move(ev.board);
}

Result<Item> parse_item(std::string_view bytes) {
  RecordEvents ev(RecordEvents::Kind::Item);
  if (Status s = parse_json(bytes, ev); !s) return std::move(s).error();
  return std::move(ev.item);
}

}  // namespace tessarine::format
