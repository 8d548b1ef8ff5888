#pragma once
// The title bar's metrics in one place: the bar (height, side margins and gaps, search
// field, busy status), its toolbar buttons, the view switcher and the trash drop target. Values
// are pixels; names ending in Rem are multiples of the root text size (ui/rem.hpp).

namespace tessarine::app::title_bar_style {

// The title bar above every page.
inline constexpr int kTitleBarHeight = 44;
inline constexpr double kTitleBarSideRem = 0.75;
inline constexpr double kTitleBarGapRem = 0.5;
inline constexpr int kSearchWidth = 220;
inline constexpr int kSearchMinWidth = 120;
inline constexpr int kSearchIconSize = 14;
inline constexpr int kBusyMaxWidth = 240;
inline constexpr double kBusyTextRem = 0.75;
// Room after a label's text (the busy status, a toolbar button's), so its last letter is not cut.
inline constexpr int kLabelEndRoom = 2;

// The toolbar's buttons (New Board, the add buttons, the trash).
inline constexpr int kToolbarButtonHeight = 28;
inline constexpr int kToolbarIconSize = 16;
inline constexpr int kToolbarPadding = 6;  // around the icon; a label adds its own room
inline constexpr int kToolbarLabelGap = 6;
inline constexpr int kToolbarRadius = 6;

// The All Items / Boards switcher in the middle of the bar.
inline constexpr int kSwitcherHeight = 26;
inline constexpr int kSwitcherPadding = 2;
inline constexpr int kSwitcherGap = 2;
inline constexpr int kSwitcherRadius = 8;
inline constexpr int kSegmentRadius = 6;
inline constexpr double kSegmentPaddingRem = 1;
inline constexpr double kSegmentTextRem = 0.875;

// The trash button's tint while cards are dragged over it.
inline constexpr double kTrashDropRadiusRem = 0.375;

}  // namespace tessarine::app::title_bar_style
