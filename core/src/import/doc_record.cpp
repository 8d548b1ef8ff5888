/*
 * Turns JSON text into typed document records in two passes. `DocSax` first builds a JSON tree
 * while it checks nesting depth and repeated keys; `read_record` then fills a record from the tree
 * by walking a table of named fields, accepting either an object or an array. Tags and items stay
 * raw JSON in the document record, so a caller can read each one by itself and drop a bad one
 * without losing the rest. The order of the table entries is part of the format, as it gives the
 * positions in the array form.
 */
#include "tessarine/import/doc_record.hpp"

#include <charconv>
#include <set>

#include "tessarine/base/format.hpp"
#include "tessarine/import/json_read.hpp"
#include "tessarine/import/source_files.hpp"

namespace tessarine::import {

using nlohmann::json;

namespace {

Error invalid_type(const json& v, std::string_view expected) {
  return Error(strfmt("invalid type: {}, expected {}", describe_json_value(v), expected));
}

Error invalid_length(size_t n, std::string_view expected) {
  return Error(strfmt("invalid length {}, expected {}", n, expected));
}

// Field readers: null counts as absent for optional fields.
Status opt_string(const json& v, std::optional<std::string>& out) {
  // Returning early leaves `out` as it was, which is empty in a fresh record.
  if (v.is_null()) return {};
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.get<std::string>();
  return {};
}

Status opt_bool(const json& v, std::optional<bool>& out) {
  if (v.is_null()) return {};
  if (!v.is_boolean()) return invalid_type(v, "a boolean");
  out = v.get<bool>();
  return {};
}

Status opt_f64(const json& v, std::optional<double>& out) {
  if (v.is_null()) return {};
  // Integers pass as well and are converted to double.
  if (!v.is_number()) return invalid_type(v, "f64");
  out = v.get<double>();
  return {};
}

Status opt_i64(const json& v, std::optional<int64_t>& out) {
  if (v.is_null()) return {};
  // This test must come first: the library stores non-negative integers as unsigned, and
  // `is_number_integer` is true for them too. 9223372036854775808, one above INT64_MAX, is refused
  // here instead of wrapping to a negative number.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) {
      return Error(strfmt("invalid value: integer `{}`, expected i64", u));
    }
    out = static_cast<int64_t>(u);
    return {};
  }
  // A number written as 1.0 is a float to the parser and is refused, although its value is whole.
  if (!v.is_number_integer()) return invalid_type(v, "i64");
  out = v.get<int64_t>();
  return {};
}

// Keeps the value unchecked, for fields whose form the caller interprets, such as dates. Even
// `false` or 0 counts as present.
Status opt_value(const json& v, std::optional<json>& out) {
  if (!v.is_null()) out = v;
  return {};
}

// Checks the container but not its elements. Null is refused here, in contrast to the optional
// fields; a list may be left out but not set to null.
Status value_list(const json& v, std::vector<json>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.assign(v.begin(), v.end());
  return {};
}

Status string_list(const json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.clear();
  for (const json& e : v) {
    // One element of the wrong type fails the whole record that holds the list.
    if (!e.is_string()) return invalid_type(e, "a string");
    out.push_back(e.get<std::string>());
  }
  return {};
}

// A record read through a table of fields, from an object (by key) or an array (by position).
template <typename Record>
struct Field {
  const char* name;
  // A plain function pointer, so the lambdas in the tables cannot capture anything.
  Status (*read)(const json&, Record&);
};

// `required_in_array` is the least length of the array form and `required_key` the one key the
// object form must have; by default neither demands anything.
template <typename Record, size_t N>
Result<Record> read_record(const json& v, const Field<Record> (&fields)[N], std::string_view name,
                           size_t required_in_array = 0, const char* required_key = nullptr) {
  Record r{};
  if (v.is_object()) {
    // Tests presence alone; whether the value is acceptable is left to the field's reader.
    if (required_key && v.find(required_key) == v.end()) {
      return Error(strfmt("missing field `{}`", required_key));
    }
    // Walking the table rather than the object means that unknown keys are ignored and that, of
    // several bad fields, the first in table order is reported.
    for (const auto& f : fields) {
      auto it = v.find(f.name);
      if (it == v.end()) continue;
      if (auto s = f.read(*it, r); !s) return std::move(s).error();
    }
    return r;
  }
  if (v.is_array()) {
    if (v.size() > N) return invalid_length(v.size(), "fewer elements in array");
    if (v.size() < required_in_array) {
      return invalid_length(v.size(), strfmt("{} with {} elements", name, N));
    }
    // Position i goes to table entry i, and fields past the end keep their defaults. The tag
    // `["t1", "Red"]` gets an id and a title but no `sortOrder`.
    for (size_t i = 0; i < v.size(); ++i) {
      if (auto s = fields[i].read(v[i], r); !s) return std::move(s).error();
    }
    return r;
  }
  return invalid_type(v, name);
}

const Field<DocBoard> kBoardFields[] = {
    {"title", [](const json& v, DocBoard& r) { return opt_string(v, r.title); }},
    {"favorite", [](const json& v, DocBoard& r) { return opt_bool(v, r.favorite); }},
    {"createdAt", [](const json& v, DocBoard& r) { return opt_value(v, r.createdAt); }},
    {"updatedAt", [](const json& v, DocBoard& r) { return opt_value(v, r.updatedAt); }},
    {"deletedAt", [](const json& v, DocBoard& r) { return opt_value(v, r.deletedAt); }},
};

// `moodboard` must stay the second entry: `DocSax::next_role` looks for the board at index 1 of an
// array document, and `read_doc` demands at least two elements for the same reason.
const Field<Doc> kDocFields[] = {
    {"schemaVersion", [](const json& v, Doc& r) { return opt_i64(v, r.schemaVersion); }},
    {"moodboard",
     [](const json& v, Doc& r) -> Status {
       // A null board fails here, since it is neither an object nor an array, and the error fails
       // the whole document. An empty object passes.
       auto b = read_record(v, kBoardFields, "struct DocBoard");
       if (!b) return std::move(b).error();
       r.moodboard = std::move(b).value();
       return {};
     }},
    {"tags", [](const json& v, Doc& r) { return value_list(v, r.tags); }},
    {"items", [](const json& v, Doc& r) { return value_list(v, r.items); }},
};

const Field<DocTag> kTagFields[] = {
    {"id", [](const json& v, DocTag& r) { return opt_string(v, r.id); }},
    {"title",
     [](const json& v, DocTag& r) -> Status {
       // The title is not optional, so null is an error; an absent title keeps the default.
       if (!v.is_string()) return invalid_type(v, "a string");
       r.title = v.get<std::string>();
       return {};
     }},
    {"sortOrder", [](const json& v, DocTag& r) { return opt_f64(v, r.sortOrder); }},
};

const Field<DocItem> kItemFields[] = {
    {"kind", [](const json& v, DocItem& r) { return opt_string(v, r.kind); }},
    {"title", [](const json& v, DocItem& r) { return opt_string(v, r.title); }},
    {"text", [](const json& v, DocItem& r) { return opt_string(v, r.text); }},
    {"brief", [](const json& v, DocItem& r) { return opt_string(v, r.brief); }},
    {"url", [](const json& v, DocItem& r) { return opt_string(v, r.url); }},
    {"urlTitle", [](const json& v, DocItem& r) { return opt_string(v, r.urlTitle); }},
    {"sortOrder", [](const json& v, DocItem& r) { return opt_f64(v, r.sortOrder); }},
    {"createdAt", [](const json& v, DocItem& r) { return opt_value(v, r.createdAt); }},
    {"updatedAt", [](const json& v, DocItem& r) { return opt_value(v, r.updatedAt); }},
    {"deletedAt", [](const json& v, DocItem& r) { return opt_value(v, r.deletedAt); }},
    {"tagIds", [](const json& v, DocItem& r) { return string_list(v, r.tagIds); }},
    {"assetFilename", [](const json& v, DocItem& r) { return opt_string(v, r.assetFilename); }},
};

// Exact match against a table's names, so the duplicate check follows any field added there.
bool is_field(std::string_view key, const auto& fields) {
  for (const auto& f : fields)
    if (key == f.name) return true;
  return false;
}

// Builds the document while watching the keys of the document and its board object: the
// whole-document reader refuses a known key given twice, which a plain parse would fold away.
class DocSax {
 public:
  // With `true` the inner parser throws on a syntax error; `read_doc` catches that.
  explicit DocSax(json& root) : dom_(root, true) {}

  // In each callback the bookkeeping runs before the tree builder, and a false result from it
  // skips the builder and stops the parse.
  bool null() { return value() && dom_.null(); }
  bool boolean(bool b) { return value() && dom_.boolean(b); }
  bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) {
    return value() && dom_.number_float(v, s);
  }
  bool string(std::string& s) { return value() && dom_.string(s); }
  bool binary(json::binary_t& b) { return value() && dom_.binary(b); }
  bool start_object(std::size_t n) { return open(true) && dom_.start_object(n); }
  bool end_object() { return close() && dom_.end_object(); }
  bool start_array(std::size_t n) { return open(false) && dom_.start_array(n); }
  bool end_array() { return close() && dom_.end_array(); }
  bool key(std::string& k) {
    Frame& f = frames_.back();
    // Remembered so that `next_role` can tell which key an opening container belongs to.
    f.key = k;
    // Only known keys are recorded. Unknown keys may repeat, and so may any key inside a tag or an
    // item.
    if (f.role == Role::Doc && is_field(k, kDocFields) && !f.seen.insert(k).second)
      return duplicate(k);
    if (f.role == Role::Board && is_field(k, kBoardFields) && !f.seen.insert(k).second)
      return duplicate(k);
    return dom_.key(k);
  }
  bool parse_error(std::size_t pos, const std::string& token,
                   const nlohmann::detail::exception& e) {
    return dom_.parse_error(pos, token, e);
  }

  // Set when this class itself stops the parse, for depth or a duplicate; syntax errors arrive as
  // exceptions instead.
  std::optional<Error> error;

 private:
  enum class Role { Doc, Board, Other };
  struct Frame {
    bool object;
    Role role;
    std::string key;
    // Number of finished elements, counted for arrays only.
    size_t index = 0;
    std::set<std::string> seen;
  };

  // The role of a container that starts where the next value goes.
  Role next_role() const {
    if (frames_.empty()) return Role::Doc;
    const Frame& f = frames_.back();
    if (f.role != Role::Doc) return Role::Other;
    // In `[1, {...}]` the 1 raises the index to 1, so the object that opens next is taken as the
    // board.
    bool board_slot = f.object ? f.key == "moodboard" : f.index == 1;
    return board_slot ? Role::Board : Role::Other;
  }
  bool value() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    return true;
  }
  bool open(bool object) {
    // Exactly `kMaxJsonDepth` open containers are allowed; the next one is refused before it is
    // built.
    if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      error = Error(strfmt("nesting deeper than {} levels", kMaxJsonDepth));
      return false;
    }
    // Must be worked out before the push, because it looks at the parent frame.
    Role role = next_role();
    frames_.push_back(Frame{object, role, {}, 0, {}});
    return true;
  }
  bool close() {
    frames_.pop_back();
    // A container counts as an element of its parent once it closes, so the index stays at its own
    // position while it is open.
    return value();
  }
  bool duplicate(const std::string& k) {
    error = Error(strfmt("duplicate field `{}`", k));
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> frames_;
};

}  // namespace

std::string describe_json_value(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return strfmt("boolean `{}`", v.get<bool>() ? "true" : "false");
    case json::value_t::number_integer:
      return strfmt("integer `{}`", v.get<int64_t>());
    case json::value_t::number_unsigned:
      return strfmt("integer `{}`", v.get<uint64_t>());
    case json::value_t::number_float: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get<double>());
      std::string s(buf, r.ptr);
      // Keeps a whole float distinct from an integer: 3.0 prints as `3` and becomes `3.0`. Text
      // with a point or exponent, or `inf` and `nan`, is left as it is.
      if (s.find_first_of(".eEni") == std::string::npos) s += ".0";
      return strfmt("floating point `{}`", s);
    }
    case json::value_t::string:
      return strfmt("string {}", quoted_name(v.get_ref<const std::string&>()));
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

Result<Doc> read_doc(std::string_view text) {
  json root;
  DocSax sax(root);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const json::exception& e) {
    std::string_view what(e.what());
    // The library starts its messages with a bracketed exception name; the text after it is what
    // the user should see.
    size_t close = what.find("] ");
    return Error(std::string(close == std::string_view::npos ? what : what.substr(close + 2)));
  }
  // Tested before `ok`, which is false in this case too, so that the precise reason is not lost.
  if (sax.error) return *sax.error;
  if (!ok) return Error("the document is not JSON");
  return read_record(root, kDocFields, "struct Doc", 2, "moodboard");
}

Result<DocTag> read_doc_tag(const json& entry) {
  return read_record(entry, kTagFields, "struct DocTag");
}

Result<DocItem> read_doc_item(const json& entry) {
  return read_record(entry, kItemFields, "struct DocItem");
}

}  // namespace tessarine::import
