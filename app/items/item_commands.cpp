#include "items/item_commands.hpp"

#include <sys/stat.h>

#include <QUrl>

#include "i18n/i18n.hpp"
#include "platform/clipboard.hpp"
#include "platform/platform.hpp"
#include "tessarine/adding/copy_content.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/item_moves.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// The undo keystroke the trash notices name.
constexpr std::string_view kUndoKey = "Ctrl+Z";

std::optional<std::filesystem::path> existing_asset(const Workspace& ws, const Id& id) {
  const Item* item = ws.library().item(id);
  if (!item) return std::nullopt;
  auto path = store::asset_path(ws.library(), *item);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return path;
}

}  // namespace

void move_to_trash(Workspace& ws, const std::vector<Id>& ids) {
  if (ids.empty()) return;
  // What was typed into the open item goes to the trash with it; when that cannot be saved,
  // nothing is trashed and the view keeps the text.
  if (!ws.save_detail_edits()) return;
  const TimeMs when = now_ms();
  Status trashed = ws.history().step(std::string(ui_text(TextId::MoveToTrash)),
                                     [&] { return edits::trash_items(ws.library(), ids, when); });
  if (!trashed) return;
  if (ws.detail()) {
    // Its typed texts were saved above; it shows an item that is gone from view.
    ws.take_detail()->deleteLater();
  }
  ws.selection().clear_ids();
  // The removed cards may have held the focus: it goes back to the content, not the window.
  ws.focus_content();
  const std::string text = ids.size() == 1 ? std::string(ui_text(TextId::MovedToTrashUndo))
                                           : plural(TextId::MovedNItemsToTrash, ids.size());
  ws.show_toast(ToastKind::Info, fill_placeholders(text, {{"key", kUndoKey}}));
}

void move_to_board(Workspace& ws, const std::vector<Id>& ids, const Id& target) {
  const Board* board = ws.library().board(target);
  const std::string title = board ? board->title : std::string();
  Status moved = ws.history().step(std::string(ui_text(TextId::MoveToBoard)), [&] {
    return edits::move_items_to_board(ws.library(), ids, target);
  });
  if (!moved) return;
  ws.selection().clear_ids();
  const std::string what = plural(TextId::NItems, ids.size());
  ws.show_toast(ToastKind::Info, fill_placeholders(ui_text(TextId::MovedWhatToBoard),
                                                   {{"what", what}, {"board", title}}));
}

void copy_items(Workspace& ws) {
  const std::vector<Id> ids =
      ws.detail() ? std::vector<Id>{ws.detail()->item_id} : ws.selection().ids();
  adding::CopiedItems copied = adding::copy_content(ws.library(), ids);
  if (copied.content.entries.empty()) return;
  platform::write_to_clipboard(copied.content);
  ws.show_toast(ToastKind::Info, copied.items == 1 ? std::string(ui_text(TextId::Copied))
                                                   : plural(TextId::CopiedNItems, copied.items));
}

void duplicate_items(Workspace& ws, const Id& item) {
  (void)ws.history().step(std::string(ui_text(TextId::Duplicate)), [&]() -> Status {
    Result<Id> copy = edits::duplicate_item(ws.library(), item);
    if (!copy) return std::move(copy).error();
    return {};
  });
}

void copy_link(const std::string& url) {
  platform::write_to_clipboard(
      clipboard::ClipboardContent{{clipboard::ClipboardText{url, std::nullopt}}});
}

void open_link(const std::string& url) {
  // A stored link may come from an imported file: only web and mail addresses are handed to
  // the desktop, never a local file or a program's own scheme.
  const QString text = QString::fromStdString(url);
  const QString scheme = QUrl(text, QUrl::StrictMode).scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
      scheme != QLatin1String("mailto")) {
    return;
  }
  if (platform::Platform* platform = platform::Platform::instance()) platform->open_url(text);
}

void reveal_original(Workspace& ws, const Id& id) {
  auto path = existing_asset(ws, id);
  platform::Platform* platform = platform::Platform::instance();
  if (path && platform) platform->reveal_path(*path);
}

void open_original(Workspace& ws, const Id& id) {
  auto path = existing_asset(ws, id);
  platform::Platform* platform = platform::Platform::instance();
  if (path && platform) platform->open_with_system(*path);
}

std::vector<std::filesystem::path> files_of_dragged_items(Workspace& ws,
                                                          const std::vector<Id>& ids) {
  return edits::original_files_of(ws.library(), ids);
}

}  // namespace tessarine::app
