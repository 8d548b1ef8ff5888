#include "adding/add_content.hpp"

#include <QPointer>

#include "adding/add_queue.hpp"
#include "i18n/i18n.hpp"
#include "library_io/import_run.hpp"
#include "platform/clipboard.hpp"
#include "platform/platform.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/adding/inbox.hpp"
#include "tessarine/adding/paste_plan.hpp"
#include "tessarine/library/edits.hpp"
#include "tessarine/library/web_address.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

// The one notice for everything skipped: the first message, with the count when there are more.
void show_skipped(Workspace& ws, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  if (messages.size() == 1) {
    ws.show_toast(ToastKind::Warning,
                  fill_placeholders(ui_text(TextId::SkippedWhat), {{"what", messages.front()}}));
    return;
  }
  ws.show_toast(ToastKind::Warning,
                fill_placeholders(plural(TextId::SkippedNItems, messages.size()),
                                  {{"first", messages.front()}}));
}

}  // namespace

std::optional<Id> board_for_new_items(Workspace& ws) {
  if (ws.view_state().view().is_board()) return ws.view_state().view().board;
  const std::string_view inbox = ui_text(TextId::Inbox);
  if (auto found = find_inbox_board(ws.library, inbox)) return found;

  std::optional<Id> created;
  (void)ws.history().step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    Result<Id> board = create_board(ws.library, std::string(inbox));
    if (!board) return std::move(board).error();
    created = *board;
    return {};
  });
  return created;
}

void add_paths(Workspace& ws, std::vector<std::filesystem::path> paths, std::optional<Id> target,
               std::optional<Point> drop_point) {
  std::optional<Id> board = target ? target : board_for_new_items(ws);
  if (!board) {
    // Nothing will read the drop folder's files of this drop now.
    for (const std::filesystem::path& path : paths) remove_own_drop_file(path);
    return;
  }
  AddQueue::of(ws).push(AddRequest{std::move(paths), *board, drop_point});
}

void finish_add(Workspace& ws, AddResult result) {
  if (!result.added.empty()) {
    ws.selection().set(result.added, result.added.front());
    emit ws.list_to_top();
    ws.notify();
  }
  if (ws.hooks.fetch_metadata) ws.hooks.fetch_metadata(ws, result.bookmarks);
  for (const std::filesystem::path& archive : result.imports) start_import(ws, archive);
  show_skipped(ws, result.messages);
}

void paste_clipboard(Workspace& ws) {
  std::optional<ClipboardContent> content = read_from_clipboard();
  if (!content) return;
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;

  PastePlan plan = plan_paste(*content);
  if (auto* files = std::get_if<PasteFiles>(&plan)) {
    add_paths(ws, std::move(files->paths), board);
    return;
  }
  if (std::holds_alternative<PasteNothing>(plan)) return;

  AddResult pasted;
  Status status = ws.history().step(std::string(ui_text(TextId::Paste)), [&]() -> Status {
    Result<AddResult> outcome = AddResult{};
    if (auto* picture = std::get_if<PastePicture>(&plan)) {
      Result<Id> added = add_item(ws.library, Item::create(*board, ItemKind::Image),
                                  AssetSource(std::move(picture->picture)));
      if (!added) return std::move(added).error();
      pasted.added.push_back(*added);
      return {};
    }
    outcome = add_text(ws.library, *board, std::get<PasteText>(plan).text);
    if (!outcome) {
      // The notice names what failed as the paste's own text does.
      return Error(
          fill_placeholders(ui_text(TextId::PasteFailed), {{"error", outcome.error().message()}}));
    }
    pasted = std::move(outcome).value();
    return {};
  });
  if (status) finish_add(ws, std::move(pasted));
}

void new_note(Workspace& ws) {
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  std::optional<Id> added;
  (void)ws.history().step(std::string(ui_text(TextId::NewNote)), [&]() -> Status {
    Result<Id> note = add_item(ws.library, Item::create(*board, ItemKind::Note), std::nullopt);
    if (!note) return std::move(note).error();
    added = *note;
    return {};
  });
  if (!added) return;
  ws.selection().set({*added});
  emit ws.list_to_top();
  ws.notify();
  if (ws.hooks.open_item_editor) ws.hooks.open_item_editor(ws, *added);
}

void add_link(Workspace& ws, std::string_view text) {
  if (!normalize_url(text)) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::NotAWebAddress)));
    return;
  }
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  AddResult result;
  (void)ws.history().step(std::string(ui_text(TextId::AddLink)), [&]() -> Status {
    result = add_bookmark(ws.library, *board, text, std::nullopt);
    return {};
  });
  finish_add(ws, std::move(result));
}

void open_add_images_panel(Workspace& ws) {
  Platform* platform = Platform::instance();
  if (!platform) return;
  PathPromptOptions options;
  options.files = true;
  options.directories = false;
  options.multiple = true;
  const std::string_view add = ui_text(TextId::Add);
  options.prompt = QString::fromUtf8(add.data(), static_cast<qsizetype>(add.size()));
  QPointer<Workspace> guard(&ws);
  platform->prompt_for_paths(ws.window(), options, [guard](PathsAnswer answer) {
    if (!guard || !answer || !*answer || (*answer)->empty()) return;
    add_paths(*guard, std::move(**answer));
  });
}

}  // namespace tessarine
