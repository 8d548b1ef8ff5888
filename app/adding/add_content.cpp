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

void show_error(Workspace& ws, const Error& error) {
  ws.show_toast(ToastKind::Error, error.message());
}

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
  if (ws.view.is_board()) return ws.view.board;
  const std::string_view inbox = ui_text(TextId::Inbox);
  if (auto found = find_inbox_board(ws.library, inbox)) return found;

  LibraryContents before = capture_contents(ws.library);
  Result<Id> created = create_board(ws.library, std::string(inbox));
  ws.record_change(std::string(ui_text(TextId::LabelChange)), before);
  ws.library_changed();
  if (!created) {
    show_error(ws, created.error());
    return std::nullopt;
  }
  return *created;
}

void add_paths(Workspace& ws, std::vector<std::filesystem::path> paths, std::optional<Id> target) {
  std::optional<Id> board = target ? target : board_for_new_items(ws);
  if (!board) {
    // Nothing will read the drop folder's files of this drop now.
    for (const std::filesystem::path& path : paths) remove_own_drop_file(path);
    return;
  }
  AddQueue::of(ws).push(AddRequest{std::move(paths), *board, ws.drop_point});
}

void finish_add(Workspace& ws, AddResult result) {
  ws.library_changed();
  if (!result.added.empty()) {
    ws.selection = result.added;
    ws.selection_anchor = result.added.front();
    ws.grid_scroll.offset = 0;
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

  LibraryContents before = capture_contents(ws.library);
  Result<AddResult> outcome = AddResult{};
  if (auto* picture = std::get_if<PastePicture>(&plan)) {
    Result<Id> added = add_item(ws.library, Item::create(*board, ItemKind::Image),
                                AssetSource(std::move(picture->picture)));
    if (added) {
      outcome.value().added.push_back(*added);
    } else {
      outcome = std::move(added).error();
    }
  } else {
    outcome = add_text(ws.library, *board, std::get<PasteText>(plan).text);
  }
  ws.record_change(std::string(ui_text(TextId::Paste)), before);
  if (!outcome) {
    ws.library_changed();
    ws.show_toast(ToastKind::Error, fill_placeholders(ui_text(TextId::PasteFailed),
                                                      {{"error", outcome.error().message()}}));
    return;
  }
  finish_add(ws, std::move(outcome).value());
}

void new_note(Workspace& ws) {
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  LibraryContents before = capture_contents(ws.library);
  Result<Id> added = add_item(ws.library, Item::create(*board, ItemKind::Note), std::nullopt);
  ws.record_change(std::string(ui_text(TextId::NewNote)), before);
  ws.library_changed();
  if (!added) {
    show_error(ws, added.error());
    return;
  }
  ws.selection = {*added};
  ws.grid_scroll.offset = 0;
  if (ws.hooks.open_item_editor) ws.hooks.open_item_editor(ws, *added);
}

void add_link(Workspace& ws, std::string_view text) {
  if (!normalize_url(text)) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::NotAWebAddress)));
    return;
  }
  std::optional<Id> board = board_for_new_items(ws);
  if (!board) return;
  LibraryContents before = capture_contents(ws.library);
  AddResult result = add_bookmark(ws.library, *board, text, std::nullopt);
  ws.record_change(std::string(ui_text(TextId::AddLink)), before);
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
