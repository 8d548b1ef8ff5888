#pragma once
// The settings dialog's metrics in one place: its width and height bounds, the margins and gaps
// of its sections, and the sizes of their texts and icons. Values are pixels.

namespace tessarine::app::settings_style {

inline constexpr int kWidth = 520;
inline constexpr int kScrollBarRoom = 14;  // kept free at the right for a small window's scroll bar
inline constexpr int kMinHeight = 200;
inline constexpr int kWindowRoom = 32;  // left free of the window's height

// The column of sections and each section's column.
inline constexpr int kMarginSide = 24;
inline constexpr int kMarginTopBottom = 20;
inline constexpr int kSectionGap = 20;
inline constexpr int kInSectionGap = 8;
inline constexpr int kAppearanceGap = 8;  // between the appearance buttons

// What the content and a row of buttons have of the width.
inline constexpr int kContentWidth = kWidth - kScrollBarRoom;
inline constexpr int kButtonRowWidth = kContentWidth - 2 * kMarginSide;

// Texts and icons. Names ending in Rem are multiples of the root text size (ui/rem.hpp).
inline constexpr double kHeadingTextRem = 0.75;  // a section's heading
inline constexpr double kCountsTextRem = 0.875;  // the library's boards and items
inline constexpr double kPathTextRem = 0.75;     // where the library is
inline constexpr double kFooterTextRem = 0.75;
inline constexpr int kHintTextSize = 13;
inline constexpr int kSmallHintTextSize = 12;
inline constexpr int kButtonIconSize = 16;
inline constexpr int kMenuArrowSize = 14;

}  // namespace tessarine::app::settings_style
