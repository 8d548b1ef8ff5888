/*
 * Builds a tag's context menu from scratch and hands it back unshown. The entries run copies of
 * the callbacks in `actions`, so the caller's struct may go away while the menu is open, and an
 * empty callback makes its entry do nothing. Each colour entry gets a dot drawn by color_swatch.
 */
#include "board/header/tag_chip_menu.hpp"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "board/board_style.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "theme/color.hpp"
#include "ui/qt_text.hpp"

namespace tessarine::app {

QIcon color_swatch(std::string_view color, int icon_size, qreal device_pixel_ratio) {
  // Drawing below stays in logical units: an icon of 16 at ratio 2 gets 32 by 32 pixels, and the
  // ratio must be set before the painter opens for the dot to land in the middle.
  QPixmap pm(QSize(icon_size, icon_size) * device_pixel_ratio);
  pm.setDevicePixelRatio(device_pixel_ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(parse_hex_color(color)));
  const qreal dot = board_style::kTagMenuDotSize;
  p.drawEllipse(QRectF((icon_size - dot) / 2, (icon_size - dot) / 2, dot, dot));
  return QIcon(pm);
}

QMenu* tag_chip_menu(QWidget* parent, const QString& element_id, TagMenuActions actions) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("context-menu-") + element_id);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto entry = [menu](const QString& text, const QString& name, std::function<void()> run) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] {
      if (run) run();
    });
    return action;
  };

  entry(ui_qtext(TextId::RenameButton), QStringLiteral("rename-tag"), actions.rename);
  menu->addSeparator();
  // A disabled entry serves as the heading; it gets no name and no handler.
  menu->addAction(ui_qtext(TextId::Colour))->setEnabled(false);
  const int icon_size = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
  const qreal dpr = parent ? parent->devicePixelRatioF() : 1.0;
  for (std::string_view color : edits::TAG_COLORS) {
    const QString digits = QString::fromLatin1(color.data(), qsizetype(color.size()));
    QAction* action = entry(QStringLiteral("#") + digits, QStringLiteral("tag-color-") + digits,
                            [set = actions.set_color, color = std::string(color)] {
                              if (set) set(color);
                            });
    action->setIcon(color_swatch(color, icon_size, dpr));
    // Some platforms hide icons in menus by default, which would leave only the digits.
    action->setIconVisibleInMenu(true);
  }
  menu->addSeparator();
  entry(ui_qtext(TextId::DeleteTag), QStringLiteral("delete-tag"), actions.remove);
  return menu;
}

}  // namespace tessarine::app
