/*
 * Each board or tag dialog is opened with its title, placeholder, first text and button label,
 * plus a callback that in_history wraps around the host's library and history. When the user
 * confirms, that callback hands the typed text to a confirm function, or for the emoji straight to
 * an edit, and the change runs inside history.step. The dialogs keep ids rather than pointers to
 * boards or tags, since the library may change while they are open. Add Link stays outside this
 * path: its text goes to the caller's own callback.
 */
#include "board/board_dialogs.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>

#include "dialogs/dialog_parts.hpp"
#include "dialogs/input_dialog.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/edits/board_card_edits.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/tag_edits.hpp"
#include "tessarine/library/edits/web_address.hpp"
#include "workspace/history.hpp"

namespace tessarine::app {

namespace {
// The desktop's emoji picker (the input method's), as the emoji dialog's placeholder names it.
constexpr std::string_view kEmojiPickerKeys = "Super+.";
// A reserved example domain.
constexpr const char* kLinkPlaceholder = "https://example.com";

using Confirmation = std::function<void(Library&, History&, const std::string&)>;

// A confirmation that steps in the host's history, dropped when the history is gone meanwhile
// (its library outlives it, so the library is there whenever the history is).
std::function<void(const std::string&)> in_history(const BoardDialogHost& host,
                                                   Confirmation action) {
  // The callback outlives this call, so it captures what the host refers to and not the host
  // itself. QPointer turns null when the History object is destroyed, which a plain pointer would
  // not show.
  QPointer<History> guard = &host.history;
  // A raw pointer with no guard of its own: it may be dereferenced only after the history guard
  // has passed.
  Library* library = &host.library;
  return [guard, library, action = std::move(action)](const std::string& text) {
    if (guard) action(*library, *guard, text);
  };
}
}  // namespace

// A blank name still makes a board, unlike in the rename: "  Trip " gives "Trip", while "   "
// gives the untitled-board text.
std::optional<Id> confirm_new_board(Library& library, History& history, const std::string& text) {
  std::string title(trim_unicode_space(std::string_view(text)));
  if (title.empty()) title = std::string(ui_text(TextId::UntitledBoard));
  // Starts as an error so that it holds no id until create_board has run inside the step.
  Result<Id> created = Error("board not created");
  Status status = history.step(std::string(ui_text(TextId::NewBoard)), [&]() -> Status {
    created = edits::create_board(library, title);
    if (!created) return created.error();
    return {};
  });
  // The step's status decides, not `created`: when the step fails, no id is handed out even if
  // create_board had already given one.
  if (!status) return std::nullopt;
  return *created;
}

void confirm_rename_board(Library& library, History& history, const Id& board,
                          const std::string& text) {
  // A blank title leaves the board as it was and returns before a step is opened, so the undo
  // history gains nothing.
  std::string title(trim_unicode_space(std::string_view(text)));
  if (title.empty()) return;
  (void)history.step(std::string(ui_text(TextId::LabelChange)),
                     [&] { return edits::rename_board(library, board, title); });
}

// Making the tag and giving it to the items share one step, so a single undo takes back both.
void confirm_new_tag(Library& library, History& history, const Id& board,
                     const std::vector<Id>& items, const std::string& text) {
  if (trim_unicode_space(std::string_view(text)).empty()) return;
  (void)history.step(std::string(ui_text(TextId::LabelChange)), [&]() -> Status {
    // The text is passed on as typed; the trimming above serves only the test for blanks.
    Result<Id> tag = edits::ensure_tag(library, board, text);
    if (!tag) return tag.error();
    // Toggling takes a tag off when all the given items carry it, so only those without it may be
    // passed. With items A, B and C where A has the tag, this becomes B and C.
    std::vector<Id> lacking;
    for (const Id& id : items) {
      // The ids were gathered when the dialog opened; an item gone since then is skipped and the
      // rest still get the tag.
      const Item* item = library.item(id);
      if (!item) continue;
      if (std::find(item->tagIds.begin(), item->tagIds.end(), *tag) == item->tagIds.end()) {
        lacking.push_back(id);
      }
    }
    // Reached with no items at all, or when each one found has the tag already; the step still
    // succeeds and keeps the ensured tag.
    if (lacking.empty()) return {};
    // None of them carries the tag, so toggling adds it to all.
    return edits::toggle_tag(library, lacking, *tag);
  });
}

void confirm_rename_tag(Library& library, History& history, const Id& board, const Id& tag,
                        const std::string& text) {
  // A name of blanks is no rename: not even an empty undo step.
  if (trim_unicode_space(std::string_view(text)).empty()) return;
  (void)history.step(std::string(ui_text(TextId::LabelChange)),
                     [&] { return edits::rename_tag(library, board, tag, text); });
}

InputDialog* open_new_board_dialog(const BoardDialogHost& host,
                                   std::function<void(const Id& board)> show_board) {
  return open_input_dialog(
      host.window,
      {ui_qtext(TextId::NewBoard),
       ui_qtext(TextId::BoardName),
       {},
       ui_qtext(TextId::Create),
       in_history(host, [show_board = std::move(show_board)](Library& library, History& history,
                                                             const std::string& text) {
         // The board is shown only after its step has ended successfully, so `show_board` never
         // gets the id of a failed creation.
         if (std::optional<Id> created = confirm_new_board(library, history, text))
           show_board(*created);
       })});
}

InputDialog* open_rename_board_dialog(const BoardDialogHost& host, const Id& board_id) {
  // This pointer serves only to fill in the current title; the confirmation works from the
  // captured id.
  const Board* board = host.library.board(board_id);
  if (!board) return nullptr;
  return open_input_dialog(
      host.window,
      {ui_qtext(TextId::RenameBoard), ui_qtext(TextId::BoardName), qstr(board->title),
       ui_qtext(TextId::Rename),
       in_history(host, [board_id](Library& library, History& history, const std::string& text) {
         confirm_rename_board(library, history, board_id, text);
       })});
}

InputDialog* open_board_emoji_dialog(const BoardDialogHost& host, const Id& board_id) {
  const Board* board = host.library.board(board_id);
  // A missing board does not stop this dialog from opening, unlike the rename; it then starts
  // empty, as for a board without an emoji.
  QString current = board && board->emoji ? qstr(*board->emoji) : QString();
  QString hint =
      qstr(fill_placeholders(ui_text(TextId::BoardEmojiHint), {{"keys", kEmojiPickerKeys}}));
  return open_input_dialog(
      host.window,
      {ui_qtext(TextId::BoardEmoji), hint, current, ui_qtext(TextId::Save),
       in_history(host, [board_id](Library& library, History& history, const std::string& text) {
         (void)history.step(std::string(ui_text(TextId::LabelChange)),
                            [&] { return edits::set_board_emoji(library, board_id, text); });
       })});
}

InputDialog* open_new_tag_dialog(const BoardDialogHost& host, const Id& board,
                                 std::vector<Id> items) {
  return open_input_dialog(
      host.window,
      {ui_qtext(TextId::NewTag),
       ui_qtext(TextId::TagName),
       {},
       ui_qtext(TextId::Add),
       in_history(host, [board, items = std::move(items)](Library& library, History& history,
                                                          const std::string& text) {
         confirm_new_tag(library, history, board, items, text);
       })});
}

InputDialog* open_rename_tag_dialog(const BoardDialogHost& host, const Id& board_id,
                                    const Id& tag_id) {
  const Board* board = host.library.board(board_id);
  if (!board) return nullptr;
  // The iterator points into the board's own tag list, so it is used for the first text only and
  // the callback captures the two ids.
  const auto tag = std::find_if(board->tags.begin(), board->tags.end(),
                                [&](const Tag& t) { return t.id == tag_id; });
  if (tag == board->tags.end()) return nullptr;
  return open_input_dialog(
      host.window, {ui_qtext(TextId::RenameTag), ui_qtext(TextId::TagName), qstr(tag->title),
                    ui_qtext(TextId::Rename),
                    in_history(host, [board_id, tag_id](Library& library, History& history,
                                                        const std::string& text) {
                      confirm_rename_tag(library, history, board_id, tag_id, text);
                    })});
}

std::string add_link_initial_text(const std::string& clipboard_text) {
  if (!edits::looks_like_url(clipboard_text)) return {};
  return std::string(trim_unicode_space(std::string_view(clipboard_text)));
}

// The callback is passed on without a history guard, so whatever it captures must stay valid for
// as long as the dialog can be confirmed.
InputDialog* open_add_link_dialog(QWidget* window,
                                  std::function<void(const std::string& text)> add_link) {
  std::string clip;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clip = clipboard->text().toStdString();
  return open_input_dialog(
      window, {ui_qtext(TextId::AddLink), QString::fromLatin1(kLinkPlaceholder),
               qstr(add_link_initial_text(clip)), ui_qtext(TextId::Add), std::move(add_link)});
}

}  // namespace tessarine::app
