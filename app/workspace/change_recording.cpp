// The workspace's side of its undo history: the saving of detail edits as undoable steps, undo
// and redo with their notices.

#include "i18n/i18n.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/detail/detail_edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "workspace/history.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kDetailLog = "Tessarine::ui::detail";

bool texts_differ(const Item& a, const Item& b) {
  return a.title != b.title || a.text != b.text || a.brief != b.brief || a.url != b.url;
}

}  // namespace

void Workspace::connect_history() {
  history_->set_placement(
      [this](std::optional<Point> drop_point) { emit canvas_items_to_place(drop_point); });
  connect(history_, &History::changed, this, &Workspace::library_changed);
  connect(history_, &History::applied, this,
          [this](undo::UndoDirection direction, const std::string& label) {
            const TextId notice =
                direction == undo::UndoDirection::Undo ? TextId::UndidWhat : TextId::RedidWhat;
            show_toast(ToastKind::Info, fill_placeholders(ui_text(notice), {{"what", label}}));
            history_step_applied();
          });
  connect(history_, &History::failed, this,
          [this](const Error& error) { show_toast(ToastKind::Error, error.message()); });
}

Status Workspace::save_item_edits(const detail::DetailEdits& edits) {
  const std::string link = detail::stored_link(edits.link);
  const Item* stored = library().item(edits.item_id);
  const bool link_changed =
      stored && stored->kind == ItemKind::Bookmark && !link.empty() && link != stored->url;

  // The save's own outcome goes back to the detail view; the notice and the log name the step.
  Status saved;
  Status shown = history_->step(
      std::string(ui_text(TextId::EditButton)),
      [&]() -> Status {
        const Item* item = library().item(edits.item_id);
        if (!item) {
          saved = Error("item not found");
          return saved.error().context("saving item");
        }
        Item edited = *item;
        edited.title = detail::stored_title(edits.title);
        edited.brief = edits.description;
        edited.text = edits.notes;
        if (edited.kind == ItemKind::Bookmark) edited.url = link;
        // Only a change of the texts is written: leaving an input unchanged is no edit.
        if (!texts_differ(edited, *item)) return {};
        edited.updatedAt = now_ms();
        saved = store::save_item(library(), edited);
        if (!saved) return saved.error().context("saving item");
        library().items.insert_or_assign(edited.id, Cow<Item>(std::move(edited)));
        return {};
      },
      StepOptions::merging({edits.item_id, detail_revision()}));
  if (!shown) log::error(kDetailLog, "{}", shown.error().message());
  if (link_changed) emit metadata_wanted({edits.item_id});
  return saved;
}

void Workspace::history_step_applied() {
  changes_.note_detail_step();
  if (detail_) detail_->reload = true;
  library_changed();
}

void Workspace::undo_change() {
  // Typed but not saved yet: saved first, so that this undo takes it back with the rest. When
  // that save fails, undoing would reload the view from the item and lose the typed text.
  if (!save_detail_edits()) return;
  history_->undo();
}

void Workspace::redo_change() {
  // A redo reloads the open view from the item: what was typed in it is saved first, as any
  // edit is, which (as in any editor) leaves nothing to redo.
  if (!save_detail_edits()) return;
  history_->redo();
}

void Workspace::clear_history() { history_->clear(); }

}  // namespace tessarine::app
