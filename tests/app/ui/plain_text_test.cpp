// Text from items, boards, tags and pages is shown exactly as written wherever the window shows
// it: Qt reads a label's or a tooltip's text as HTML when it merely looks like HTML (and loads the
// pictures it names), and a menu entry's "&" as a shortcut mark.

#include "ui/plain_text.hpp"

#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <functional>

#include "detail/item_detail_view.hpp"
#include "detail/open_item_editor.hpp"
#include "i18n/current_language.hpp"
#include "items/item_commands.hpp"
#include "items/item_menu.hpp"
#include "support/window_fixture.hpp"
#include "ui/qt_text.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

// A title that Qt would take for HTML, with blanks HTML would fold and an "&" a menu would eat.
const std::string kTitle = "<b>x</b>  &  <img src=\"missing.png\">";

// What a widget shows of `text` when it reads it in `format`.
QString as_shown(const QString& text, Qt::TextFormat format) {
  const bool html = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (!html) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

QString label_shows(const QLabel* label) { return as_shown(label->text(), label->textFormat()); }

// A menu entry: "&&" is an "&", a lone "&" marks the next letter, a tab starts the keys column.
QString entry_shows(const QAction* action) {
  const QString text = action->text();
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    if (text[i] == QLatin1Char('\t')) break;
    shown += text[i];
  }
  return shown;
}

class PlainTextTest : public WindowTest {
 protected:
  QAction* entry(QMenu* menu, const QString& shown) {
    for (QAction* action : menu->findChildren<QAction*>())
      if (entry_shows(action) == shown) return action;
    return nullptr;
  }
};

TEST_F(PlainTextTest, OutsideTextIsShownAsWritten) {
  app::internal::store_current_language(Language::English);
  Workspace& w = build();
  install_detail_view(w, *dispatcher);
  const QString title = QString::fromStdString(kTitle);
  const Id home = board("Home");
  const Id other = board(kTitle);
  ASSERT_TRUE(edits::ensure_tag(lib(), home, kTitle));
  const Id link = bookmark(home, kTitle, "https://a&lt;b&gt;.example/page");
  {
    Item with_colour = *lib().item(link);
    with_colour.asset = Asset{};
    with_colour.asset->file = link.str() + ".jpg";
    with_colour.asset->colors = {kTitle};
    lib().items.insert_or_assign(link, Cow<Item>(with_colour));
  }
  show(board::MainView::board_view(home));

  auto opened_link = [&]() -> QWidget* {
    emit ws->item_editor_requested(link);
    settle();
    return ws->detail();
  };
  auto label = [&](const char* id) -> QString {
    auto* found = window->findChild<QLabel*>(QString::fromLatin1(id));
    return found ? label_shows(found) : QStringLiteral("(no label %1)").arg(QLatin1String(id));
  };
  auto menu_entry = [&](TextId submenu) -> QString {
    std::unique_ptr<QMenu> menu(build_item_menu(w, link, window.get()));
    for (QAction* action : menu->actions()) {
      if (!action->menu() || entry_shows(action) != ui_qtext(submenu)) continue;
      for (QAction* inner : action->menu()->actions())
        if (entry_shows(inner).contains(QStringLiteral("missing.png"))) return entry_shows(inner);
    }
    return QStringLiteral("(no entry)");
  };
  struct Case {
    const char* place;
    std::function<QString()> shown;
    QString expected;
  };
  const Case cases[] = {
      {"an opened link's title",
       [&] {
         opened_link();
         return label("link-title");
       },
       title},
      {"an opened link's host",
       [&] {
         opened_link();
         return label("link-host");
       },
       QStringLiteral("a&lt;b&gt;.example")},
      {"a swatch's tooltip in the inspector",
       [&] {
         QWidget* view = opened_link();
         auto* swatch = view->findChild<QWidget*>(QStringLiteral("swatch-") + title);
         return swatch ? as_shown(swatch->toolTip(), Qt::AutoText) : QString();
       },
       QStringLiteral("#") + title.toUpper()},
      {"a tag in the item menu", [&] { return menu_entry(TextId::Tags); }, title},
      {"a board in the item menu", [&] { return menu_entry(TextId::MoveToBoard); }, title},
      {"the notice of a move",
       [&] {
         ws->close_detail();
         settle();
         move_to_board(w, {link}, other);
         settle();
         return label("toast-message");
       },
       QStringLiteral("Moved 1 item to ") + title},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    EXPECT_EQ(c.shown(), c.expected);
  }
}

}  // namespace
}  // namespace tessarine::test
