/*
 * Builds the about dialog as a single centred column of icon, name, version and notice, then opens
 * it and hands it back to the caller. The width is fixed at the start, while the height is worked
 * out from the column and so has to come after the last widget is added. The window given becomes
 * the dialog's parent.
 */
#include "dialogs/about_dialog.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "assets/icon_assets.hpp"
#include "dialogs/app_version.hpp"
#include "dialogs/dialog_parts.hpp"
#include "dialogs/dialog_style.hpp"
#include "i18n/i18n.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {
QString product_name() { return QStringLiteral("Tessarine"); }
}  // namespace

QDialog* open_about_dialog(QWidget* window) {
  auto* dialog = new QDialog(window);
  dialog->setObjectName(QStringLiteral("about-dialog"));
  // The dialog is deleted once it closes, so a caller must not use the returned pointer after
  // that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFixedWidth(dialog_style::kAboutWidth);
  // The window manager's title bar shows the product's name, not the program file's.
  dialog->setWindowTitle(product_name());
  auto* column = new QVBoxLayout(dialog);
  const int pad = static_cast<int>(rem(dialog_style::kAboutPaddingRem));
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(static_cast<int>(rem(dialog_style::kAboutGapRem)));

  auto* picture = new QLabel(dialog);
  picture->setObjectName(QStringLiteral("about-icon"));
  QPixmap icon = application_picture();
  // A null picture skips the scaling; the label still keeps its fixed size, so the rows below stay
  // in place.
  if (!icon.isNull()) {
    const int side = dialog_style::kAboutIconSize;
    // Scaled in device pixels, then marked with the ratio so that it is laid out in logical ones:
    // a side of 64 at ratio 2 gives 128 pixels shown as 64.
    icon = icon.scaled(side * dialog->devicePixelRatio(), side * dialog->devicePixelRatio(),
                       Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon.setDevicePixelRatio(dialog->devicePixelRatio());
  }
  picture->setPixmap(icon);
  picture->setFixedSize(dialog_style::kAboutIconSize, dialog_style::kAboutIconSize);
  column->addWidget(picture, 0, Qt::AlignHCenter);

  auto* name = new QLabel(product_name(), dialog);
  name->setObjectName(QStringLiteral("about-name"));
  QFont font = name->font();
  font.setPixelSize(static_cast<int>(rem(dialog_style::kAboutNameTextRem)));
  font.setWeight(QFont::Bold);
  name->setFont(font);
  column->addWidget(name, 0, Qt::AlignHCenter);

  auto* version = dialog_text(
      qstr(fill_placeholders(ui_text(TextId::VersionV), {{"v", kAppVersion}})),
      dialog_style::kBodyTextSize, static_cast<int>(PaletteRole::SecondaryText), dialog);
  version->setObjectName(QStringLiteral("about-version"));
  // Added without a layout alignment, this label spans the column, so the text itself has to be
  // centred within it.
  version->setAlignment(Qt::AlignHCenter);
  column->addWidget(version);

  auto* notice = dialog_text(QStringLiteral("© 2026 The Tessarine makers"),
                             static_cast<int>(rem(dialog_style::kAboutNoticeTextRem)),
                             static_cast<int>(PaletteRole::FaintText), dialog);
  notice->setObjectName(QStringLiteral("about-notice"));
  notice->setAlignment(Qt::AlignHCenter);
  column->addWidget(notice);
  // As high as its content at its width: nothing to stretch it by.
  dialog->setFixedHeight(column->totalHeightForWidth(dialog_style::kAboutWidth));
  // Unlike exec(), open() returns at once, with the dialog modal to its parent window.
  dialog->open();
  return dialog;
}

}  // namespace tessarine::app
