#include "board/board_dialogs.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <functional>

#include "adding/add_content.hpp"
#include "dialogs/dialog_parts.hpp"
#include "dialogs/input_dialog.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/edits/board_card_edits.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/tag_edits.hpp"
#include "tessarine/library/edits/web_address.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {
// The desktop's emoji picker (the input method's), as the emoji dialog's placeholder names it.
constexpr std::string_view kEmojiPickerKeys = "Super+.";
// A reserved example domain.
constexpr const char* kLinkPlaceholder = "https://example.com";

// A confirmation that acts on the workspace, dropped when the workspace is gone meanwhile.
std::function<void(const std::string&)> on_workspace(
    Workspace& workspace, std::function<void(Workspace&, const std::string&)> action) {
  QPointer<Workspace> guard = &workspace;
  return [guard, action = std::move(action)](const std::string& text) {
    if (guard) action(*guard, text);
  };
}
}  // namespace

void confirm_new_board(Workspace& workspace, const std::string& text) {
  std::string title(trim_unicode_space(std::string_view(text)));
  if (title.empty()) title = std::string(ui_text(TextId::UntitledBoard));
  Result<Id> created = Error("board not created");
  Status status = workspace.history().step(std::string(ui_text(TextId::NewBoard)), [&]() -> Status {
    created = create_board(workspace.library(), title);
    if (!created) return created.error();
    return {};
  });
  if (status) workspace.set_view(MainView::board_view(*created));
}

void confirm_rename_board(Workspace& workspace, const Id& board, const std::string& text) {
  std::string title(trim_unicode_space(std::string_view(text)));
  if (title.empty()) return;
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return rename_board(workspace.library(), board, title); });
}

void confirm_new_tag(Workspace& workspace, const Id& board, const std::vector<Id>& items,
                     const std::string& text) {
  if (trim_unicode_space(std::string_view(text)).empty()) return;
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    Result<Id> tag = ensure_tag(workspace.library(), board, text);
    if (!tag) return tag.error();
    std::vector<Id> lacking;
    for (const Id& id : items) {
      const Item* item = workspace.library().item(id);
      if (!item) continue;
      if (std::find(item->tagIds.begin(), item->tagIds.end(), *tag) == item->tagIds.end()) {
        lacking.push_back(id);
      }
    }
    if (lacking.empty()) return {};
    // None of them carries the tag, so toggling adds it to all.
    return toggle_tag(workspace.library(), lacking, *tag);
  });
}

void confirm_rename_tag(Workspace& workspace, const Id& board, const Id& tag,
                        const std::string& text) {
  // A name of blanks is no rename: not even an empty undo step.
  if (trim_unicode_space(std::string_view(text)).empty()) return;
  (void)workspace.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return rename_tag(workspace.library(), board, tag, text); });
}

InputDialog* open_new_board_dialog(Workspace& workspace) {
  return open_input_dialog(workspace.window(), {ui_qtext(TextId::NewBoard),
                                                ui_qtext(TextId::BoardName),
                                                {},
                                                ui_qtext(TextId::Create),
                                                on_workspace(workspace, &confirm_new_board)});
}

InputDialog* open_rename_board_dialog(Workspace& workspace, const Id& board_id) {
  const Board* board = workspace.library().board(board_id);
  if (!board) return nullptr;
  return open_input_dialog(
      workspace.window(),
      {ui_qtext(TextId::RenameBoard), ui_qtext(TextId::BoardName), qstr(board->title),
       ui_qtext(TextId::Rename),
       on_workspace(workspace, [board_id](Workspace& ws, const std::string& text) {
         confirm_rename_board(ws, board_id, text);
       })});
}

InputDialog* open_board_emoji_dialog(Workspace& workspace, const Id& board_id) {
  const Board* board = workspace.library().board(board_id);
  QString current = board && board->emoji ? qstr(*board->emoji) : QString();
  QString hint =
      qstr(fill_placeholders(ui_text(TextId::BoardEmojiHint), {{"keys", kEmojiPickerKeys}}));
  return open_input_dialog(
      workspace.window(),
      {ui_qtext(TextId::BoardEmoji), hint, current, ui_qtext(TextId::Save),
       on_workspace(workspace, [board_id](Workspace& ws, const std::string& text) {
         (void)ws.history().step(std::string(ui_text(TextId::LabelChange)),
                                 [&] { return set_board_emoji(ws.library(), board_id, text); });
       })});
}

InputDialog* open_new_tag_dialog(Workspace& workspace, const Id& board, std::vector<Id> items) {
  return open_input_dialog(workspace.window(),
                           {ui_qtext(TextId::NewTag),
                            ui_qtext(TextId::TagName),
                            {},
                            ui_qtext(TextId::Add),
                            on_workspace(workspace, [board, items = std::move(items)](
                                                        Workspace& ws, const std::string& text) {
                              confirm_new_tag(ws, board, items, text);
                            })});
}

InputDialog* open_rename_tag_dialog(Workspace& workspace, const Id& board_id, const Id& tag_id) {
  const Board* board = workspace.library().board(board_id);
  if (!board) return nullptr;
  const auto tag = std::find_if(board->tags.begin(), board->tags.end(),
                                [&](const Tag& t) { return t.id == tag_id; });
  if (tag == board->tags.end()) return nullptr;
  return open_input_dialog(
      workspace.window(),
      {ui_qtext(TextId::RenameTag), ui_qtext(TextId::TagName), qstr(tag->title),
       ui_qtext(TextId::Rename),
       on_workspace(workspace, [board_id, tag_id](Workspace& ws, const std::string& text) {
         confirm_rename_tag(ws, board_id, tag_id, text);
       })});
}

std::string add_link_initial_text(const std::string& clipboard_text) {
  if (!looks_like_url(clipboard_text)) return {};
  return std::string(trim_unicode_space(std::string_view(clipboard_text)));
}

InputDialog* open_add_link_dialog(Workspace& workspace) {
  std::string clip;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clip = clipboard->text().toStdString();
  return open_input_dialog(workspace.window(),
                           {ui_qtext(TextId::AddLink), QString::fromLatin1(kLinkPlaceholder),
                            qstr(add_link_initial_text(clip)), ui_qtext(TextId::Add),
                            on_workspace(workspace, [](Workspace& ws, const std::string& text) {
                              add_link(ws, text);
                            })});
}

}  // namespace tessarine
