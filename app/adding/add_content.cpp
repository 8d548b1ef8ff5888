/*
 * Turns files, clipboard content, a blank note or a typed address into library items. An entry
 * point first settles the receiving board and stops when there is none. Pastes, notes and links
 * are edited in a history step right here, while paths go to the workspace's add queue, whose
 * worked signal brings the result back to join_added_items. Queued files, pastes and links then
 * end in finish_add; a new note selects itself and asks for its editor instead.
 */
#include "adding/add_content.hpp"

#include <QPointer>

#include "i18n/i18n.hpp"
#include "library_io/import_run.hpp"
#include "platform/clipboard.hpp"
#include "platform/platform.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/adding/inbox.hpp"
#include "tessarine/adding/paste_plan.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/web_address.hpp"
#include "tessarine/library/store/paths.hpp"
#include "workspace/add_queue.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

// The one notice for everything skipped: the first message, with the count when there are more.
void show_skipped(Workspace& ws, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  if (messages.size() == 1) {
    ws.show_toast(ToastKind::Warning,
                  fill_placeholders(ui_text(TextId::SkippedWhat), {{"what", messages.front()}}));
    return;
  }
  // The count includes the message that is quoted: with three messages the plural is chosen for 3,
  // not for the 2 left over.
  ws.show_toast(ToastKind::Warning,
                fill_placeholders(plural(TextId::SkippedNItems, messages.size()),
                                  {{"first", messages.front()}}));
}

}  // namespace

// A shown board wins over the Inbox. The translated Inbox name serves both the lookup and the
// creation, so a board made here carries the name that was just searched for.
std::optional<Id> board_for_new_items(Workspace& ws) {
  if (ws.view_state().view().is_board()) return ws.view_state().view().board;
  const std::string_view inbox = ui_text(TextId::Inbox);
  if (auto found = adding::find_inbox_board(ws.library(), inbox)) return found;

  // Filled inside the step once create_board succeeded. On an error it stays empty, which callers
  // read as "no board" and stop.
  std::optional<Id> created;
  (void)ws.history().step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    Result<Id> board = edits::create_board(ws.library(), std::string(inbox));
    if (!board) return std::move(board).error();
    created = *board;
    return {};
  });
  return created;
}

// Returns once the request is queued; the items appear later, through join_added_items.
void add_paths(Workspace& ws, std::vector<std::filesystem::path> paths, std::optional<Id> target,
               std::optional<Point> drop_point) {
  std::optional<Id> board = target ? target : board_for_new_items(ws);
  if (!board) {
    // Nothing will read the drop folder's files of this drop now.
    for (const std::filesystem::path& path : paths) adding::remove_own_drop_file(path);
    return;
  }
  // The board's id is fixed at this point, so showing another board while the drop waits does not
  // redirect its files.
  ws.add_queue().push(AddRequest{std::move(paths), *board, drop_point});
}

// The copy was taken before the files were worked, so the shown library may have changed since.
// That is why the added items and their stamps are carried over one by one instead of replacing
// the shown library with `worked`.
void join_added_items(Workspace& ws, const AddRequest& request, const Library& worked,
                      edits::AddResult result) {
  Library& shown = ws.library();
  // Leaving here also skips finish_add, so the selection stays as it is and no import or notice
  // starts in the newly opened library.
  if (shown.root != worked.root) {
    // Another library was opened meanwhile; the items belong to the folder they were written to.
    log::warn(kLog, "adding files: the library changed before {} items were added",
              result.added.size());
    return;
  }
  std::vector<Id> joining;
  for (const Id& id : result.added) {
    const Item* item = worked.item(id);
    // The item must exist in the copy and its board must still exist in the shown library. An item
    // whose board was removed while the drop was worked is left out, so no card joins without a
    // board.
    if (item && shown.board(item->board)) joining.push_back(id);
  }
  // The watcher may have read a new item file already: the step still creates the item, so
  // that undoing it puts the item into the trash.
  for (const Id& id : joining) shown.items.erase(id);
  // The point belongs to the board it was dropped on; shown elsewhere, the cards are placed as
  // any new card is when that board is shown.
  const StepOptions options = StepOptions::dropped_at(
      ws.canvas_board() == request.board ? request.drop_point : std::nullopt);
  (void)ws.history().step(
      std::string(ui_text(TextId::Add)),
      [&]() -> Status {
        // `joining` holds just ids that were found in `worked`, which is const here, so the item
        // pointer needs no null check.
        for (const Id& id : joining) {
          const Item* item = worked.item(id);
          const std::string rel = store::item_rel_path(item->board, id);
          // The stamp moves along with its item under the same relative path; an item without a
          // stamp in the copy joins without one.
          if (auto stamp = worked.stamps.find(rel); stamp != worked.stamps.end()) {
            shown.stamps.insert_or_assign(rel, stamp->second);
          }
          shown.items.insert_or_assign(id, worked.items.at(id));
        }
        return {};
      },
      options);
  finish_add(ws, std::move(result));
}

void connect_add_queue(Workspace& ws) {
  // With `ws` as context object Qt ends the connection when the workspace is destroyed, so the
  // captured reference does not dangle. A second call would add a second connection and join a
  // drop twice.
  QObject::connect(
      &ws.add_queue(), &AddQueue::worked, &ws,
      [&ws](const AddRequest& request, const Library& worked, const edits::AddResult& result) {
        join_added_items(ws, request, worked, result);
      });
}

// With nothing added the selection, the scroll and the notification are skipped, yet the imports
// and the notice still run. A result with one archive and no items keeps the old selection and
// starts one import.
void finish_add(Workspace& ws, edits::AddResult result) {
  if (!result.added.empty()) {
    ws.selection().set(result.added, result.added.front());
    emit ws.list_to_top();
    ws.notify();
  }
  emit ws.metadata_wanted(result.bookmarks);
  for (const std::filesystem::path& archive : result.imports) start_import(ws, archive);
  show_skipped(ws, result.messages);
}

void paste_clipboard(Workspace& ws) {
  std::optional<clipboard::ClipboardContent> content = platform::read_from_clipboard();
  // Checked before the board is chosen, so a clipboard without content does not create an Inbox.
  if (!content) return;
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;

  adding::PastePlan plan = adding::plan_paste(*content);
  // Copied files take the queue's path: their undo step comes later from join_added_items and is
  // named Add, not Paste.
  if (auto* files = std::get_if<adding::PasteFiles>(&plan)) {
    add_paths(ws, std::move(files->paths), board);
    return;
  }
  // The step below tells a picture from text and nothing else. A further kind of plan has to be
  // handled before it, or std::get would throw.
  if (std::holds_alternative<adding::PasteNothing>(plan)) return;

  // The notice names what failed as the paste's own text does, the error's causes within it.
  auto paste_failed = [](const Error& error) {
    return Error(fill_placeholders(ui_text(TextId::PasteFailed), {{"error", error.message()}}));
  };
  // Declared outside the step so that the result outlives the edit and can be handed to
  // finish_add.
  edits::AddResult pasted;
  Status status = ws.history().step(std::string(ui_text(TextId::Paste)), [&]() -> Status {
    if (auto* picture = std::get_if<adding::PastePicture>(&plan)) {
      Result<Id> added = edits::add_item(ws.library(), Item::create(*board, ItemKind::Image),
                                         store::AssetSource(std::move(picture->picture)));
      if (!added) return paste_failed(added.error());
      pasted.added.push_back(*added);
      return {};
    }
    Result<edits::AddResult> outcome =
        edits::add_text(ws.library(), *board, std::get<adding::PasteText>(plan).text);
    if (!outcome) return paste_failed(outcome.error());
    pasted = std::move(outcome).value();
    return {};
  });
  // Selecting, fetching and importing happen after the step has closed, so they are not part of
  // what the step's edit does; a failed step skips them.
  if (status) finish_add(ws, std::move(pasted));
}

void new_note(Workspace& ws) {
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  std::optional<Id> added;
  (void)ws.history().step(std::string(ui_text(TextId::NewNote)), [&]() -> Status {
    Result<Id> note =
        edits::add_item(ws.library(), Item::create(*board, ItemKind::Note), std::nullopt);
    if (!note) return std::move(note).error();
    added = *note;
    return {};
  });
  // Empty when add_item failed inside the step; there is then nothing to select or open.
  if (!added) return;
  ws.selection().set({*added});
  emit ws.list_to_top();
  ws.notify();
  // Sent last, when the note exists, is selected and the workspace has been notified.
  emit ws.item_editor_requested(*added);
}

void add_link(Workspace& ws, std::string_view text) {
  // Tested first, so text that is no address leaves neither a new Inbox nor an undo step behind.
  if (!edits::normalize_url(text)) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::NotAWebAddress)));
    return;
  }
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  edits::AddResult result;
  (void)ws.history().step(std::string(ui_text(TextId::AddLink)), [&]() -> Status {
    // The edit hands back an AddResult and the step reports success in every case; what was
    // skipped reaches the user through the messages in finish_add.
    result = edits::add_bookmark(ws.library(), *board, text, std::nullopt);
    return {};
  });
  finish_add(ws, std::move(result));
}

void open_add_images_panel(Workspace& ws) {
  platform::Platform* platform = platform::Platform::instance();
  if (!platform) return;
  platform::PathPromptOptions options;
  options.files = true;
  options.directories = false;
  options.multiple = true;
  const std::string_view add = ui_text(TextId::Add);
  options.prompt = QString::fromUtf8(add.data(), static_cast<qsizetype>(add.size()));
  // The answer arrives through a callback that may run after the workspace is gone; the QPointer
  // turns null then, where a captured reference would dangle.
  QPointer<Workspace> guard(&ws);
  platform->prompt_for_paths(ws.window(), options, [guard](platform::PathsAnswer answer) {
    // The answer is unwrapped twice before the list is reached. A missing layer or an empty list
    // ends here, before add_paths could create an Inbox for it.
    if (!guard || !answer || !*answer || (*answer)->empty()) return;
    add_paths(*guard, std::move(**answer));
  });
}

}  // namespace tessarine::app
