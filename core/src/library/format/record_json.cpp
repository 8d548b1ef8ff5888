/*
 * Turns library records into JSON by driving a JsonWriter through their fields in a fixed order.
 * The manifest_json, board_json and item_json functions each create a writer, have the matching
 * write function fill it and take the text out; the write functions accept a caller's writer, so
 * an object can also be nested in larger output. The keys are the ones record_reader.cpp looks up,
 * and the fields it requires are written unconditionally.
 */
#include "tessarine/library/format/record_json.hpp"

namespace tessarine::format {

void write_manifest_object(JsonWriter& w, const LibraryManifest& m) {
  w.begin_object();
  w.key("schemaVersion").u64(m.schemaVersion);
  w.key("id").string(m.id.str());
  w.key("createdAt").i64(m.createdAt);
  w.end_object();
}

void write_board_object(JsonWriter& w, const Board& b) {
  w.begin_object();
  w.key("id").string(b.id.str());
  w.key("title").string(b.title);
  // An unset optional is left out altogether, not written as null.
  if (b.emoji) w.key("emoji").string(*b.emoji);
  w.key("favorite").boolean(b.favorite);
  w.key("createdAt").i64(b.createdAt);
  w.key("updatedAt").i64(b.updatedAt);
  if (b.deletedAt) w.key("deletedAt").i64(*b.deletedAt);
  w.key("tags").begin_array();
  for (const Tag& t : b.tags) {
    w.begin_object();
    w.key("id").string(t.id.str());
    w.key("title").string(t.title);
    w.key("color").string(t.color);
    w.key("order").f64(t.order);
    w.end_object();
  }
  w.end_array();
  // Only the canvas layout is written. The reader does not require the key, so a grid board simply
  // lacks it.
  if (b.layout == BoardLayout::Canvas) w.key("layout").string("canvas");
  w.end_object();
}

namespace {

void write_asset_object(JsonWriter& w, const Asset& a) {
  w.begin_object();
  w.key("file").string(a.file.str());
  w.key("mime").string(a.mime.str());
  w.key("width").u64(a.width);
  w.key("height").u64(a.height);
  w.key("bytes").u64(a.bytes);
  if (!a.colors.empty()) {
    w.key("colors").begin_array();
    for (size_t i = 0; i < a.colors.size(); ++i) w.string(a.colors[i]);
    w.end_array();
  }
  // Zero pages and a false screenshot flag are expressed by leaving the key out, so the reader's
  // defaults have to mean the same.
  if (a.pages != 0) w.key("pages").u64(a.pages);
  if (a.screenshot) w.key("screenshot").boolean(true);
  w.end_object();
}

void write_canvas_object(JsonWriter& w, const CanvasRect& c) {
  w.begin_object();
  // Written as f32 to get the short digits of the float; widening to double first would turn 0.1
  // into 0.10000000149011612.
  w.key("x").f32(c.x);
  w.key("y").f32(c.y);
  w.key("w").f32(c.w);
  w.key("h").f32(c.h);
  w.key("z").i64(c.z);
  w.end_object();
}

}  // namespace

void write_item_object(JsonWriter& w, const Item& it) {
  w.begin_object();
  w.key("id").string(it.id.str());
  w.key("kind").string(item_kind_name(it.kind));
  w.key("title").string(it.title);
  if (!it.text.empty()) w.key("text").string(it.text);
  if (!it.brief.empty()) w.key("brief").string(it.brief);
  if (!it.url.empty()) w.key("url").string(it.url);
  w.key("order").f64(it.order);
  if (!it.tagIds.empty()) {
    w.key("tagIds").begin_array();
    for (const Id& id : it.tagIds) w.string(id.str());
    w.end_array();
  }
  if (it.asset) {
    // The key is written here and the object by the helper, whose begin_object then adds no comma
    // because a key is pending.
    w.key("asset");
    write_asset_object(w, *it.asset);
  }
  w.key("createdAt").i64(it.createdAt);
  w.key("updatedAt").i64(it.updatedAt);
  if (it.deletedAt) w.key("deletedAt").i64(*it.deletedAt);
  if (it.trashedWithBoard) w.key("trashedWithBoard").boolean(true);
  if (it.canvas) {
    w.key("canvas");
    write_canvas_object(w, *it.canvas);
  }
  w.end_object();
}

std::string manifest_json(const LibraryManifest& manifest) {
  JsonWriter w;
  write_manifest_object(w, manifest);
  return w.take();
}

std::string board_json(const Board& board) {
  JsonWriter w;
  write_board_object(w, board);
  return w.take();
}

std::string item_json(const Item& item) {
  JsonWriter w;
  write_item_object(w, item);
  return w.take();
}

}  // namespace tessarine::format
