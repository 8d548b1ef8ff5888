// The toolkit's own controls as the application's style and palette draw them, in the light and
// the dark appearance: disabled buttons and menu items in the disabled colour, the chosen button
// of a row of choices filled with the accent, and the room around a bordered button's label and
// icon.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include "board/header/header_button.hpp"
#include "support/ink.hpp"
#include "theme/apply_theme.hpp"
#include "theme/theme_metrics.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

using namespace tessarine;
using namespace tessarine::app;
using tessarine::test::drawn;
using tessarine::test::pixels_near;

namespace {

// Each test draws in both appearances and leaves the light one behind.
class ControlLooks : public ::testing::TestWithParam<AppearanceChoice> {
 protected:
  void SetUp() override { apply_theme(GetParam(), platform::WindowAppearance::Light); }
  void TearDown() override {
    apply_theme(AppearanceChoice::Light, platform::WindowAppearance::Light);
  }
  static QColor ink(PaletteRole role) { return palette().q(role); }
};

// `enabled`: drawn in the text colour; otherwise in the disabled colour and never the text's.
void expect_drawn_as(const QImage& image, QRect area, bool enabled, const char* what) {
  SCOPED_TRACE(what);
  const int text = pixels_near(image, palette().q(PaletteRole::Text), area);
  const int disabled = pixels_near(image, palette().q(kDisabledInk), area);
  if (enabled) {
    EXPECT_GT(text, 0);
  } else {
    EXPECT_EQ(text, 0);
    EXPECT_GT(disabled, 0);
  }
}

TEST_P(ControlLooks, DisabledButtonsAndMenuItemsTakeTheDisabledColour) {
  for (bool enabled : {true, false}) {
    QPushButton push(QStringLiteral("Export Library…"));
    push.setEnabled(enabled);
    push.resize(push.sizeHint());
    expect_drawn_as(drawn(&push), {}, enabled, enabled ? "push button" : "disabled push button");

    HeaderButton header("next", "arrow-right");
    header.setText(QStringLiteral("Next"));
    header.setEnabled(enabled);
    header.resize(header.sizeHint());
    expect_drawn_as(drawn(&header), {}, enabled,
                    enabled ? "header button" : "disabled header button");
  }

  QMenu menu;
  QAction* undo = menu.addAction(QStringLiteral("Undo"));
  QAction* copy = menu.addAction(QStringLiteral("Copy"));
  undo->setEnabled(false);
  menu.adjustSize();
  const QImage shot = drawn(&menu);
  expect_drawn_as(shot, menu.actionGeometry(undo), false, "disabled menu item");
  expect_drawn_as(shot, menu.actionGeometry(copy), true, "menu item");
}

TEST_P(ControlLooks, TheCheckedButtonIsFilledWithTheAccent) {
  QPushButton chosen(QStringLiteral("Dark"));
  QPushButton other(QStringLiteral("System"));
  for (QPushButton* b : {&chosen, &other}) {
    b->setCheckable(true);
    b->resize(120, 28);
  }
  chosen.setChecked(true);
  const QImage on = drawn(&chosen);
  const QImage off = drawn(&other);
  const int area = on.width() * on.height();
  EXPECT_GT(pixels_near(on, ink(PaletteRole::Accent)), area / 2);
  EXPECT_GT(pixels_near(on, ink(PaletteRole::TextOnAccent)), 0);
  EXPECT_EQ(pixels_near(off, ink(PaletteRole::Accent)), 0);
  EXPECT_GT(pixels_near(off, ink(PaletteRole::Text)), 0);
}

// Where a column range of `image` holds pixels of `color` (in the middle rows, away from the
// border): the first and last such column, or {-1, -1}.
std::pair<int, int> columns_of(const QImage& image, const QColor& color) {
  int first = -1, last = -1;
  for (int x = 2; x < image.width() - 2; ++x) {
    const QRect column(x, image.height() / 4, 1, image.height() / 2);
    if (pixels_near(image, color, column, 24) == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST_P(ControlLooks, ABorderedButtonKeepsRoomAroundItsLabelAndIcon) {
  const int padding = static_cast<int>(std::lround(rem(theme_metrics::kButtonPaddingRem)));
  const int gap = static_cast<int>(std::lround(rem(theme_metrics::kButtonIconGapRem)));
  // The icon: a solid square in a colour no other part of the button has.
  QPixmap square(16, 16);
  square.fill(QColor(255, 0, 0));
  struct Case {
    const char* what;
    bool icon;
    Qt::LayoutDirection direction;
  };
  for (const Case& c : {Case{"icon before the label", true, Qt::LeftToRight},
                        Case{"icon after the label", true, Qt::RightToLeft},
                        Case{"a long label alone", false, Qt::LeftToRight}}) {
    SCOPED_TRACE(c.what);
    QPushButton button(QStringLiteral("Import from the Earlier Version…"));
    if (c.icon) button.setIcon(QIcon(square));
    button.setLayoutDirection(c.direction);
    button.resize(button.sizeHint());
    const QImage shot = drawn(&button);
    auto [text_first, text_last] = columns_of(shot, ink(PaletteRole::Text));
    ASSERT_GE(text_first, 0);
    const int right = shot.width() - 1;
    // A glyph may reach a pixel or two into its side bearing.
    if (!c.icon) {
      EXPECT_GE(text_first, padding - 2);
      EXPECT_GE(right - text_last, padding - 2);
      continue;
    }
    auto [icon_first, icon_last] = columns_of(shot, QColor(255, 0, 0));
    ASSERT_GE(icon_first, 0);
    if (c.direction == Qt::LeftToRight) {
      EXPECT_GE(icon_first, padding);
      EXPECT_GE(text_first - icon_last - 1, gap);
      EXPECT_GE(right - text_last, padding - 2);
    } else {
      EXPECT_GE(right - icon_last, padding);
      EXPECT_GE(icon_first - text_last - 1, gap);
      EXPECT_GE(text_first, padding - 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, ControlLooks,
                         ::testing::Values(AppearanceChoice::Light, AppearanceChoice::Dark),
                         [](const auto& info) {
                           return info.param == AppearanceChoice::Light ? "Light" : "Dark";
                         });

}  // namespace
