/*
 * Reads and writes the preferences as JSON. Reading has two stages: parser events build a tree of
 * JValue nodes in TreeBuilder, then read_prefs checks the tree field by field and stops at the
 * first error. parse_prefs reports that error, while load_prefs answers any failure with default
 * preferences. Writing goes straight from Prefs to text in prefs_json, which save_prefs passes to
 * the atomic write, logging a failure instead of returning it. The key names in read_prefs and
 * prefs_json must stay the same.
 */
#include "store/prefs.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "tessarine/base/log.hpp"
#include "tessarine/library/format/json_reader.hpp"
#include "tessarine/library/format/json_writer.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefsFile = "prefs.json";
constexpr const char* kLog = "Tessarine::store";

// ---- a small document tree: the file is tiny and its rules read best on whole values -------

struct JValue;
using JObject = std::vector<std::pair<std::string, JValue>>;
using JArray = std::vector<JValue>;

// One node of the tree; type tells which of the other members counts. The containers sit behind
// pointers because their element type, JValue itself, is still incomplete here. The unique_ptr
// members also make a node movable but not copyable.
struct JValue {
  enum class Type { Null, Bool, Number, String, Object, Array };
  explicit JValue(Type t = Type::Null) : type(t) {}
  Type type;
  double number = 0;
  std::string string;
  std::unique_ptr<JObject> object;
  std::unique_ptr<JArray> array;
};

// Builds the tree from parser events that must arrive balanced and in document order. stack_
// points at the containers still open, innermost last. Those pointers stay valid because only the
// innermost container grows, so no vector reallocates while one of its children is open.
class TreeBuilder final : public format::JsonEvents {
 public:
  JValue root;

  bool on_null() override { return put(JValue()); }
  // The value itself is dropped: no preference is a boolean, and the type is enough to refuse it.
  bool on_bool(bool) override { return put(JValue(JValue::Type::Bool)); }
  // Integers beyond 2^53 may be rounded as doubles, which does not matter here since the numeric
  // preferences are read as float.
  bool on_int(int64_t v) override { return number(static_cast<double>(v)); }
  bool on_uint(uint64_t v) override { return number(static_cast<double>(v)); }
  bool on_float(double v) override { return number(v); }
  bool on_string(std::string& s) override {
    JValue v(JValue::Type::String);
    v.string = std::move(s);
    return put(std::move(v));
  }
  bool on_start_object() override {
    JValue v(JValue::Type::Object);
    v.object = std::make_unique<JObject>();
    return open(std::move(v));
  }
  bool on_key(std::string& k) override {
    // The null is a placeholder that the following value event overwrites through slot(). A
    // repeated key gets its own entry, which lets record_fields notice it.
    stack_.back()->object->emplace_back(std::move(k), JValue());
    return true;
  }
  bool on_end_object() override {
    stack_.pop_back();
    return true;
  }
  bool on_start_array() override {
    JValue v(JValue::Type::Array);
    v.array = std::make_unique<JArray>();
    return open(std::move(v));
  }
  bool on_end_array() override {
    stack_.pop_back();
    return true;
  }

 private:
  bool number(double d) {
    JValue v(JValue::Type::Number);
    v.number = d;
    return put(std::move(v));
  }
  // Where the next value goes: the root, the last key's slot, or the end of an array.
  JValue& slot() {
    if (stack_.empty()) return root;
    JValue& top = *stack_.back();
    if (top.type == JValue::Type::Object) return top.object->back().second;
    top.array->emplace_back();
    return top.array->back();
  }
  bool put(JValue v) {
    slot() = std::move(v);
    return true;
  }
  bool open(JValue v) {
    JValue& s = slot();
    s = std::move(v);
    // Pushed only after the move, so the pointer leads to the node in the tree and not to the
    // local v.
    stack_.push_back(&s);
    return true;
  }
  std::vector<JValue*> stack_;
};

// ---- reading --------------------------------------------------------------------------------

Error invalid(std::string message) { return Error(std::move(message)); }

// The members of a record given as an object (unknown keys skipped, a known key twice refused)
// or as an array of its values in field order (missing trailing values absent, extra refused).
Result<std::vector<const JValue*>> record_fields(const JValue& v,
                                                 const std::vector<std::string_view>& keys,
                                                 std::string_view what) {
  // The result follows the order of keys, with null for an absent field. Its pointers lead into v,
  // so the tree must outlive them.
  std::vector<const JValue*> fields(keys.size(), nullptr);
  if (v.type == JValue::Type::Array) {
    if (v.array->size() > keys.size())
      return invalid(strfmt("invalid length {}, expected {} of {} values", v.array->size(), what,
                            keys.size()));
    // A view given as [1, 2] has x = 1 and y = 2, and its zoom stays null as absent.
    for (size_t i = 0; i < v.array->size(); ++i) fields[i] = &(*v.array)[i];
    return fields;
  }
  if (v.type != JValue::Type::Object) return invalid(strfmt("invalid type, expected {}", what));
  for (const auto& [key, value] : *v.object) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (key != keys[i]) continue;
      // A JSON null also has a node and so a non-null pointer here, which means a repeat is caught
      // even when the first value was null.
      if (fields[i]) return invalid(strfmt("duplicate field `{}`", key));
      fields[i] = &value;
    }
  }
  return fields;
}

// The outer Result carries a wrong type; the inner optional is empty for both an absent field and
// a null.
Result<std::optional<std::string>> optional_text(const JValue* v, std::string_view key) {
  if (!v || v->type == JValue::Type::Null) return std::optional<std::string>();
  if (v->type != JValue::Type::String) return invalid(strfmt("`{}`: expected a string", key));
  return std::optional<std::string>(v->string);
}

// A unit variant: its name as a string, or an object whose one key is the name with null.
template <typename E>
Result<E> variant_name(const JValue* v, E fallback, std::optional<E> (*from_name)(std::string_view),
                       std::string_view key) {
  // Only an absent field takes the fallback. An explicit null matches neither accepted form and
  // ends as an unknown variant.
  if (!v) return fallback;
  const std::string* name = nullptr;
  if (v->type == JValue::Type::String) {
    name = &v->string;
  } else if (v->type == JValue::Type::Object && v->object->size() == 1 &&
             v->object->front().second.type == JValue::Type::Null) {
    // {"dark": null} is read like "dark".
    name = &v->object->front().first;
  }
  if (name)
    if (auto e = from_name(*name)) return *e;
  return invalid(strfmt("`{}`: unknown variant", key));
}

// A float that null leaves absent; non-finite values read as absent too.
Result<std::optional<float>> optional_float(const JValue* v, std::string_view key) {
  if (!v || v->type == JValue::Type::Null) return std::optional<float>();
  if (v->type != JValue::Type::Number) return invalid(strfmt("`{}`: expected a number", key));
  float f = static_cast<float>(v->number);
  // Checked after narrowing, because a number such as 1e39 is finite as a double but becomes
  // infinite as a float.
  if (!std::isfinite(f)) return std::optional<float>();
  return std::optional<float>(f);
}

// A view; none when one of its numbers is absent or it could not be shown (zoom not above 0).
Result<std::optional<board::View>> read_view(const JValue& v) {
  static const std::vector<std::string_view> keys = {"x", "y", "zoom"};
  auto fields = record_fields(v, keys, "struct View");
  if (!fields) return std::move(fields).error();
  float numbers[3] = {};
  bool complete = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    const JValue* f = (*fields)[i];
    // Leaving a number out is an error that refuses the file, whereas "zoom": null only makes this
    // one view unusable.
    if (!f) return invalid(strfmt("missing field `{}`", keys[i]));
    auto n = optional_float(f, keys[i]);
    if (!n) return std::move(n).error();
    if (*n)
      numbers[i] = **n;
    else
      complete = false;
  }
  if (!complete || !(numbers[2] > 0)) return std::optional<board::View>();
  return std::optional<board::View>(board::View{numbers[0], numbers[1], numbers[2]});
}

// An absent map means no views, but null is refused here, unlike in the text and number fields.
// One malformed id or view fails the whole map.
Result<CanvasViews> read_canvas_views(const JValue* v) {
  CanvasViews views;
  if (!v) return views;
  if (v->type != JValue::Type::Object) return invalid("`canvasViews`: expected a map");
  for (const auto& [key, value] : *v->object) {
    auto id = Id::parse(key);
    if (!id) return invalid(strfmt("`canvasViews`: {} is not an id", key));
    auto view = read_view(value);
    if (!view) return std::move(view).error();
    if (*view)
      views[*id] = **view;
    else
      views.erase(*id);  // a later entry counts, even one that cannot be used
  }
  return views;
}

Result<Prefs> read_prefs(const JValue& root) {
  // The indexes f[0] to f[7] below depend on this order, and so does the array form of the file. A
  // new key therefore belongs at the end.
  static const std::vector<std::string_view> keys = {
      "libraryBookmark", "libraryPath", "lastBoard",  "sort", "zoom",
      "appearance",      "language",    "canvasViews"};
  auto fields = record_fields(root, keys, "struct Prefs");
  if (!fields) return std::move(fields).error();
  const auto& f = *fields;
  Prefs p;

  auto bookmark = optional_text(f[0], keys[0]);
  if (!bookmark) return std::move(bookmark).error();
  p.libraryBookmark = std::move(*bookmark);

  auto path = optional_text(f[1], keys[1]);
  if (!path) return std::move(path).error();
  if (*path) p.libraryPath = fs::path(**path);

  auto last = optional_text(f[2], keys[2]);
  if (!last) return std::move(last).error();
  if (*last) {
    p.lastBoard = Id::parse(**last);
    // Text that does not parse as an id refuses the whole file, while null just means no last
    // board.
    if (!p.lastBoard) return invalid("`lastBoard`: not an id");
  }

  auto sort = variant_name(f[3], query::SortOrder::Custom, sort_order_from_name, keys[3]);
  if (!sort) return std::move(sort).error();
  p.sort = *sort;

  auto zoom = optional_float(f[4], keys[4]);
  if (!zoom) return std::move(zoom).error();
  // An absent, null or too large zoom becomes 0, the same value prefs_json writes for a non-finite
  // one.
  p.zoom = zoom->value_or(0.0f);

  auto appearance = variant_name(f[5], Appearance::System, appearance_from_name, keys[5]);
  if (!appearance) return std::move(appearance).error();
  p.appearance = *appearance;

  auto language = optional_text(f[6], keys[6]);
  if (!language) return std::move(language).error();
  p.language = std::move(*language);

  auto views = read_canvas_views(f[7]);
  if (!views) return std::move(views).error();
  p.canvasViews = std::move(*views);
  return p;
}

// ---- writing --------------------------------------------------------------------------------

void optional_string(format::JsonWriter& w, const std::optional<std::string>& s) {
  if (s)
    w.string(*s);
  else
    w.null();
}

bool finite_view(const board::View& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.zoom);
}

}  // namespace

// These names are stored in the file. Renaming one makes files that hold the old name fail to
// parse, and load_prefs then returns defaults for every field.
const char* sort_order_name(query::SortOrder order) {
  switch (order) {
    case query::SortOrder::Custom:
      return "custom";
    case query::SortOrder::Newest:
      return "newest";
    case query::SortOrder::Oldest:
      return "oldest";
    case query::SortOrder::Title:
      return "title";
    case query::SortOrder::Kind:
      return "kind";
  }
  // Reached only with a value outside the enumerators, for example after a cast.
  return "custom";
}

// Compares against sort_order_name, so the spellings live in one place. A new order must also join
// this list, or its name would be written but refused on reading.
std::optional<query::SortOrder> sort_order_from_name(std::string_view name) {
  for (auto o : {query::SortOrder::Custom, query::SortOrder::Newest, query::SortOrder::Oldest,
                 query::SortOrder::Title, query::SortOrder::Kind})
    if (name == sort_order_name(o)) return o;
  return std::nullopt;
}

const char* appearance_name(Appearance appearance) {
  switch (appearance) {
    case Appearance::System:
      return "system";
    case Appearance::Light:
      return "light";
    case Appearance::Dark:
      return "dark";
  }
  return "system";
}

// Matching is exact and case-sensitive: "dark" is found, "Dark" is not. New enumerators have to be
// added to the list here as well.
std::optional<Appearance> appearance_from_name(std::string_view name) {
  for (auto a : {Appearance::System, Appearance::Light, Appearance::Dark})
    if (name == appearance_name(a)) return a;
  return std::nullopt;
}

Result<Prefs> parse_prefs(std::string_view text) {
  TreeBuilder tree;
  // The tree lives only until this function returns; read_prefs copies what it needs, so the
  // result keeps no pointer into it.
  if (auto parsed = format::parse_json(text, tree); !parsed) return std::move(parsed).error();
  return read_prefs(tree.root);
}

Prefs load_prefs(const fs::path& data_dir) {
  auto bytes = store::read_whole_file(data_dir / kPrefsFile);
  if (!bytes) return Prefs{};
  auto prefs = parse_prefs(*bytes);
  // One bad field costs the others too: with "sort": "size", a valid language in the same file is
  // also replaced by its default.
  return prefs ? std::move(*prefs) : Prefs{};
}

// Writes all eight keys each time, with null for an absent text, path or board. The one error it
// raises itself is for a library path that cannot be stored as text.
Result<std::string> prefs_json(const Prefs& p) {
  format::JsonWriter w;
  w.begin_object();
  w.key("libraryBookmark");
  optional_string(w, p.libraryBookmark);
  w.key("libraryPath");
  if (p.libraryPath) {
    const std::string& native = p.libraryPath->native();
    // A path here may hold any bytes, but JSON text has to be UTF-8. Refusing it avoids storing an
    // altered path that would name a different folder.
    if (!text::is_valid_utf8(native))
      return Error(strfmt("library path {} is not valid UTF-8", text::lossy_utf8(native)));
    w.string(native);
  } else {
    w.null();
  }
  w.key("lastBoard");
  optional_string(w, p.lastBoard ? std::optional<std::string>(p.lastBoard->str()) : std::nullopt);
  w.key("sort").string(sort_order_name(p.sort));
  // Non-finite numbers are never written: the file must stay readable as a whole.
  w.key("zoom").f32(std::isfinite(p.zoom) ? p.zoom : 0.0f);
  w.key("appearance").string(appearance_name(p.appearance));
  w.key("language");
  optional_string(w, p.language);
  w.key("canvasViews").begin_object();
  for (const auto& [id, view] : p.canvasViews) {
    // A view with an infinite or NaN number is left out alone; the remaining views are still
    // written.
    if (!finite_view(view)) continue;
    w.key(id.str()).begin_object();
    w.key("x").f32(view.x).key("y").f32(view.y).key("zoom").f32(view.zoom);
    w.end_object();
  }
  w.end_object();
  w.end_object();
  return w.take();
}

void save_prefs(const Prefs& prefs, const fs::path& data_dir) {
  auto text = prefs_json(prefs);
  // The write is attempted only when the text could be made, so a failed conversion leaves the
  // file on disk as it was.
  Status written = text ? store::write_atomic(data_dir / kPrefsFile, *text) : Status(text.error());
  if (!written) log::warn(kLog, "saving preferences: {}", written.error().message());
}

}  // namespace tessarine::app
