/*
 * Makes the labels, buttons and button rows that dialogs are put together from, with their shared
 * sizes taken from dialog_style. Labels and buttons are created under the parent passed in, which
 * owns them. The two layout helpers return layouts without a parent, so the caller has to add them
 * to a layout or set them on a widget.
 */
#include "dialogs/dialog_parts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "ui/plain_text.hpp"

namespace tessarine::app {

QLabel* dialog_title(const QString& title, QWidget* parent) {
  auto* label = new QLabel(title, parent);
  label->setObjectName(QStringLiteral("dialog-title"));
  show_plain(label);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(dialog_style::kTitleTextSize);
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

// The role travels as an int and is cast back to PaletteRole here, so callers must pass the value
// of one of its members.
QLabel* dialog_text(const QString& text, int pixels, int palette_role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  show_plain(label);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixels);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, palette().q(static_cast<PaletteRole>(palette_role)));
  label->setPalette(pal);
  return label;
}

QPushButton* dialog_button(const char* element_id, const QString& label, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  button->setObjectName(QString::fromLatin1(element_id));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in a text
  // input would then click one of them.
  button->setAutoDefault(false);
  button->setMinimumHeight(dialog_style::kButtonMinHeight);
  return button;
}

QHBoxLayout* dialog_footer(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout();
  row->setSpacing(dialog_style::kButtonGap);
  row->addStretch(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

}  // namespace tessarine::app

namespace tessarine::app {

QVBoxLayout* button_rows(const std::vector<QPushButton*>& buttons, int width) {
  auto* rows = new QVBoxLayout();
  rows->setSpacing(dialog_style::kButtonGap);
  QHBoxLayout* row = nullptr;
  int used = 0;
  for (QPushButton* b : buttons) {
    const int w = b->sizeHint().width();
    // With a width of 300 and a gap of 8, buttons of 120 and 100 share a row (120 + 8 + 100 =
    // 228), and one of 90 starts the next, as 228 + 8 + 90 = 326.
    if (!row || used + dialog_style::kButtonGap + w > width) {
      if (row) row->addStretch(1);
      row = new QHBoxLayout();
      row->setSpacing(dialog_style::kButtonGap);
      rows->addLayout(row);
      used = 0;
    } else {
      used += dialog_style::kButtonGap;
    }
    // A single button wider than the row is narrowed, its text cut by the style.
    b->setMaximumWidth(width);
    row->addWidget(b);
    used += w;
  }
  // The last row has no successor to close it, so it gets its stretch here; an empty list never
  // made a row.
  if (row) row->addStretch(1);
  return rows;
}

}  // namespace tessarine::app
