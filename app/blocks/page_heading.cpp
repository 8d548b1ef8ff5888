/*
 * Builds the page heading and gives text inputs a translated context menu. For the menu, state_of
 * reads the live widget, input_menu_enabling turns that state into four flags without touching a
 * widget, and input_context_menu makes the actions. The state is read when the menu is built, so
 * the flags describe that moment.
 */
#include "blocks/page_heading.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>

#include "blocks/blocks_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "ui/plain_text.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {
QLabel* label(const QString& text, int pixels, int line_height, QFont::Weight weight,
              QWidget* parent) {
  auto* l = new QLabel(text, parent);
  show_plain(l);
  QFont font = l->font();
  font.setPixelSize(pixels);
  font.setWeight(weight);
  l->setFont(font);
  // The fixed height serves as the line height: the 22 px title is centred in a 28 px line.
  l->setFixedHeight(line_height);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

QString qtext(TextId id) {
  auto t = ui_text(id);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// A widget of another type keeps has_selection false and is judged by isEnabled alone, which
// leaves it Paste, when enabled, and Select All.
InputMenuState state_of(QWidget* input) {
  InputMenuState state;
  state.editable = input->isEnabled();
  if (auto* line = qobject_cast<QLineEdit*>(input)) {
    state.editable = state.editable && !line->isReadOnly();
    state.has_selection = line->hasSelectedText();
    // Every echo mode but Normal counts as masked, so the modes that show nothing or show text
    // just while editing do too.
    state.masked = line->echoMode() != QLineEdit::Normal;
  } else if (auto* text = qobject_cast<QTextEdit*>(input)) {
    state.editable = state.editable && !text->isReadOnly();
    state.has_selection = text->textCursor().hasSelection();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(input)) {
    state.editable = state.editable && !plain->isReadOnly();
    state.has_selection = plain->textCursor().hasSelection();
  }
  return state;
}
}  // namespace

QWidget* page_heading(const QString& title, const QString& secondary, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Layout spacing takes whole pixels: with a root text of 15 px the gap of 7.5 is rounded to 8.
  layout->setSpacing(static_cast<int>(std::lround(rem(blocks_style::kHeadingGapRem))));
  layout->addWidget(label(title, blocks_style::kHeadingTitleSize, blocks_style::kHeadingTitleLine,
                          QFont::DemiBold, row),
                    0, Qt::AlignBottom);
  QLabel* second = label(secondary, blocks_style::kHeadingSecondSize,
                         blocks_style::kHeadingSecondLine, QFont::Normal, row);
  QPalette p = second->palette();
  p.setColor(QPalette::WindowText, tessarine::app::palette().q(PaletteRole::SecondaryText));
  second->setPalette(p);
  layout->addWidget(second, 0, Qt::AlignBottom);
  // The stretch takes the spare width, which keeps the two labels together at the left.
  layout->addStretch(1);
  return row;
}

void set_text_tooltip(QWidget* widget, const QString& text) {
  widget->setToolTip(plain_tooltip(text));
}

InputMenuEnabling input_menu_enabling(const InputMenuState& s) {
  // The order is cut, copy, paste, select all. A read-only input with a selection gives false,
  // true, false, true; an editable password input with a selection gives false, false, true, true,
  // so its text cannot be copied out.
  return {s.editable && s.has_selection && !s.masked, s.has_selection && !s.masked, s.editable,
          true};
}

void input_context_menu(QMenu* menu, QWidget* input) {
  InputMenuEnabling enabled = input_menu_enabling(state_of(input));
  auto add = [&](TextId label_id, const char* slot, bool on) {
    QAction* action = menu->addAction(qtext(label_id));
    action->setEnabled(on);
    // The slot is invoked by name because the line edit and the two text editors share no base
    // class that declares these commands. Only the pointer to the name is captured, so callers
    // must pass string literals.
    QObject::connect(action, &QAction::triggered, input,
                     [input, slot] { QMetaObject::invokeMethod(input, slot); });
  };
  add(TextId::Cut, "cut", enabled.cut);
  add(TextId::Copy, "copy", enabled.copy);
  add(TextId::Paste, "paste", enabled.paste);
  menu->addSeparator();
  add(TextId::SelectAll, "selectAll", enabled.select_all);
}

void install_input_context_menu(QWidget* input) {
  input->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(input, &QWidget::customContextMenuRequested, input, [input](const QPoint& at) {
    auto* menu = new QMenu(input);
    // A new menu is made for each request. Without this attribute the closed ones would pile up as
    // children of the input.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    input_context_menu(menu, input);
    // popup returns at once, so the menu has to live on the heap beyond this handler.
    menu->popup(input->mapToGlobal(at));
  });
}

}  // namespace tessarine::app
