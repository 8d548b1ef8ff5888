#pragma once
// The toasts' metrics in one place: the overlay's width and its distance from the window's
// edges, the gap between toasts, and each toast's padding, corners, icon and text. Values are
// pixels; names ending in Rem are multiples of the root text size (ui/rem.hpp).

namespace tessarine::app::toast_style {

// The overlay in the window's top right corner.
inline constexpr int kWidth = 360;
inline constexpr int kMargin = 16;
inline constexpr int kGap = 8;

// One toast.
inline constexpr int kPaddingSide = 16;
inline constexpr int kPaddingTopBottom = 12;
inline constexpr int kRadius = 8;
inline constexpr int kIconSize = 16;
inline constexpr int kMessageLine = 20;
inline constexpr int kIconBoxHeight = kMessageLine;  // the icon sits in the first line's middle
inline constexpr int kIconTop = 2;
inline constexpr double kIconGapRem = 0.625;
inline constexpr int kTextSize = 13;

}  // namespace tessarine::app::toast_style
