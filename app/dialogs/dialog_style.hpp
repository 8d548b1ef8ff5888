#pragma once
// The dialogs' metrics in one place: widths, margins and gaps of the confirmation, input and
// About dialogs, and the title, text and buttons they share. Values are pixels; names ending in
// Rem are multiples of the root text size (ui/rem.hpp).

namespace tessarine::app::dialog_style {

// What the dialogs share.
inline constexpr int kTitleTextSize = 16;
inline constexpr int kBodyTextSize = 13;
inline constexpr int kButtonMinHeight = 28;
inline constexpr int kButtonGap = 8;  // in the footer and between rows of buttons

// The margins of the confirmation and input dialogs.
inline constexpr int kMarginSide = 20;
inline constexpr int kMarginTop = 18;
inline constexpr int kMarginBottom = 16;

// The confirmation dialog (Empty Trash).
inline constexpr int kConfirmWidth = 400;
inline constexpr int kConfirmGap = 10;
inline constexpr int kConfirmFooterTop = 6;  // more room above the buttons

// The input dialog (new board, rename, add link).
inline constexpr int kInputWidth = 420;
inline constexpr int kInputGap = 14;

// The About dialog.
inline constexpr int kAboutWidth = 360;
inline constexpr double kAboutPaddingRem = 1;
inline constexpr double kAboutGapRem = 0.5;
inline constexpr int kAboutIconSize = 96;
inline constexpr double kAboutNameTextRem = 1.25;
inline constexpr double kAboutNoticeTextRem = 0.75;

}  // namespace tessarine::app::dialog_style
