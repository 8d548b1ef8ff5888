#pragma once
// The trash page's metrics in one place: the page's margins and header, the rows of the list
// (height, padding, icon, text lines, stripes) and their Restore and Delete Now buttons. Values
// are pixels; names ending in Rem are multiples of the root text size (ui/rem.hpp).

namespace tessarine::app::trash_style {

// The page: the heading row over the list.
inline constexpr int kPageSideMargin = 16;
inline constexpr int kPageTopMargin = 24;
inline constexpr int kPageGap = 16;
inline constexpr int kHeaderSideMargin = 16;
inline constexpr int kHeaderGap = 12;

// A row of the list: an icon, a title line over a second line, and two buttons.
inline constexpr double kRowPaddingRem = 0.5;  // above and below
inline constexpr double kRowInsetRem = 0.75;   // left of the icon, right of the buttons
inline constexpr double kRowGapRem = 0.75;     // between icon, texts and buttons
inline constexpr double kListSideRem = 1;
inline constexpr double kListBottomRem = 1.5;
inline constexpr double kStripeRadiusRem = 0.5;
inline constexpr int kRowIconSize = 16;
inline constexpr int kTitleLine = 18;
inline constexpr int kSecondLine = 16;
inline constexpr int kTextSize = 13;
inline constexpr double kSecondTextRem = 0.75;

// The row's buttons.
inline constexpr int kButtonHeight = 26;
inline constexpr int kButtonRadius = 6;
inline constexpr int kButtonTextRoom = 20;  // added to the label's width

// The empty list: a trash icon in the middle and the text below the page's heading.
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kEmptyTextTop = 56;

}  // namespace tessarine::app::trash_style
