// Change recording, undo and redo, and the saving of detail edits as undoable steps.

#include <algorithm>

#include "i18n/i18n.hpp"
#include "store/prefs.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/detail/detail_edits.hpp"
#include "tessarine/library/files.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

constexpr std::string_view kDetailLog = "Tessarine::ui::detail";
constexpr float kMinGridZoom = 0.6f;
constexpr float kMaxGridZoom = 2.0f;

void push_limited(std::vector<UndoEntry>& stack, UndoEntry entry) {
  stack.push_back(std::move(entry));
  if (stack.size() > Workspace::kUndoLimit) stack.erase(stack.begin());
}

bool texts_differ(const Item& a, const Item& b) {
  return a.title != b.title || a.text != b.text || a.brief != b.brief || a.url != b.url;
}

}  // namespace

void Workspace::record_change(std::string label, const LibraryContents& before) {
  // New canvas items get their rectangles first, so that the recorded after-state holds them.
  if (hooks.place_new_canvas_items) hooks.place_new_canvas_items(*this);
  ContentChanges changes = compare_contents(before, library, now_ms());
  if (changes.empty()) return;
  push_limited(undo_stack, UndoEntry{std::nullopt, std::move(changes.items),
                                     std::move(changes.boards), std::move(label)});
  redo_stack.clear();
}

Status Workspace::save_item_edits(const DetailEdits& edits) {
  const std::string link = stored_link(edits.link);
  const Item* stored = library.item(edits.item_id);
  const bool link_changed =
      stored && stored->kind == ItemKind::Bookmark && !link.empty() && link != stored->url;

  Status saved;
  std::optional<Item> before;
  if (!stored) {
    saved = Error("item not found");
  } else {
    before = *stored;
    Item edited = *stored;
    edited.title = stored_title(edits.title);
    edited.brief = edits.description;
    edited.text = edits.notes;
    if (edited.kind == ItemKind::Bookmark) edited.url = link;
    // Only a change of the texts is written: leaving an input unchanged is no edit.
    if (texts_differ(edited, *stored)) {
      edited.updatedAt = now_ms();
      saved = save_item(library, edited);
      if (saved) library.items.insert_or_assign(edited.id, Cow<Item>(std::move(edited)));
    }
  }
  if (!saved) {
    Error error = saved.error().context("saving item");
    log::error(kDetailLog, "{}", error.message());
    show_toast(ToastKind::Error, error.message());
  }

  const Item* after = library.item(edits.item_id);
  if (before && after && texts_differ(*before, *after)) {
    redo_stack.clear();
    const std::pair<Id, uint64_t> key{edits.item_id, detail_revision};
    UndoEntry* top = undo_stack.empty() ? nullptr : &undo_stack.back();
    if (top && top->merge_key == key && !top->items.empty()) {
      top->items.front().after = *after;
    } else {
      push_limited(
          undo_stack,
          UndoEntry{
              key, {ItemChange{*before, *after}}, {}, std::string(ui_text(TextId::EditButton))});
    }
  }
  if (link_changed && hooks.fetch_metadata) hooks.fetch_metadata(*this, {edits.item_id});
  library_changed();
  return saved;
}

void Workspace::history_step_applied() {
  ++detail_revision;
  if (detail) detail->reload = true;
  library_changed();
}

void Workspace::undo_change() {
  if (detail) {
    // Typed but not saved yet: saved first, so that this undo takes it back with the rest.
    DetailEdits edits = detail->read_detail_inputs();
    const Item* item = library.item(detail->item_id);
    if (item && inputs_differ(*item, edits)) (void)save_item_edits(edits);
  }
  if (undo_stack.empty()) return;
  UndoEntry entry = std::move(undo_stack.back());
  undo_stack.pop_back();
  apply_change(library, entry, UndoDirection::Undo);
  show_toast(ToastKind::Info,
             fill_placeholders(ui_text(TextId::UndidWhat), {{"what", entry.label}}));
  redo_stack.push_back(std::move(entry));
  history_step_applied();
}

void Workspace::redo_change() {
  if (redo_stack.empty()) return;
  UndoEntry entry = std::move(redo_stack.back());
  redo_stack.pop_back();
  apply_change(library, entry, UndoDirection::Redo);
  show_toast(ToastKind::Info,
             fill_placeholders(ui_text(TextId::RedidWhat), {{"what", entry.label}}));
  // Entries on the redo stack all came off the undo stack, so no limit is needed here.
  undo_stack.push_back(std::move(entry));
  history_step_applied();
}

void Workspace::clear_history() {
  undo_stack.clear();
  redo_stack.clear();
}

void Workspace::zoom_by(double step) {
  if (canvas_board()) {
    if (hooks.zoom_canvas) hooks.zoom_canvas(*this, 1.0 + 1.5 * step);
    return;
  }
  prefs.zoom = std::clamp(static_cast<float>(prefs.zoom + step), kMinGridZoom, kMaxGridZoom);
  save_prefs(prefs, data_dir);
  notify();
}

}  // namespace tessarine
