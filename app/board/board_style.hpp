#pragma once
// The board views' metrics in one place: margins, gaps, corner radii and fixed sizes of the
// board header, the cards' frames, the empty state, the marquee and the drag preview. Values are
// pixels; names ending in Rem are multiples of the root text size (ui/rem.hpp), so they grow
// with the text. Widget code names these instead of writing numbers.

namespace tessarine::board_style {

// The header above the cards: its column and the row of title and controls.
inline constexpr int kHeaderSideMargin = 32;
inline constexpr double kHeaderTopMarginRem = 1.25;
inline constexpr double kHeaderBottomMarginRem = 0.75;
inline constexpr double kHeaderGapRem = 0.75;

// The board's title block: emoji, title and item count on one line.
inline constexpr int kTitleHeight = 28;
inline constexpr int kTitleEmojiSize = 20;
inline constexpr int kTitleTextSize = 22;
inline constexpr int kTitleCountSize = 13;
inline constexpr int kTitleCountLine = 18;
inline constexpr double kTitleGapRem = 0.5;

// The header's buttons (back, tidy, fit, sort, zoom).
inline constexpr int kButtonCompactHeight = 28;
inline constexpr int kButtonSmallHeight = 24;
inline constexpr int kButtonPadding = 7;
inline constexpr int kButtonLabelGap = 5;
inline constexpr int kButtonCompactIconSize = 16;
inline constexpr int kButtonSmallIconSize = 14;
inline constexpr int kButtonRadius = 6;

// The rows/canvas switch: a framed pair of buttons.
inline constexpr int kSwitchHeight = 24;
inline constexpr int kSwitchPadding = 2;
inline constexpr int kSwitchGap = 2;
inline constexpr int kSwitchRadius = 7;
inline constexpr int kSwitchButtonWidth = 28;
inline constexpr int kSwitchButtonRadius = 5;
inline constexpr int kSwitchIconSize = 14;

// The tag chips of the filter row.
inline constexpr int kChipHeight = 24;
inline constexpr int kChipDotSize = 8;
inline constexpr double kChipPaddingRem = 0.625;
inline constexpr double kChipGapRem = 0.375;

// The colour swatches after the chips, and the line that sets them apart.
inline constexpr int kSwatchSize = 22;
inline constexpr int kSwatchDotSize = 14;
inline constexpr double kSwatchGapRem = 0.25;
inline constexpr int kDividerHeight = 16;
inline constexpr double kDividerLeftRoomRem = 0.375;
inline constexpr double kDividerRightRoomRem = 0.5;

// The cards' frames.
inline constexpr int kGridCardRadius = 10;
inline constexpr int kTagDotSize = 8;
inline constexpr int kTagDotStep = 9;  // a dot and its ring
inline constexpr double kTagDotInsetRem = 0.5;
inline constexpr double kTagDotGapRem = 0.25;
inline constexpr int kCheckMarkSize = 20;
inline constexpr int kCheckMarkIconSize = 12;
inline constexpr double kCheckMarkInsetRem = 0.5;
inline constexpr int kDropMarkWidth = 4;
inline constexpr int kResizeHandleArea = 18;
inline constexpr int kResizeHandleInset = 3;
inline constexpr int kResizeHandleSquare = 10;
inline constexpr int kResizeHandleRadius = 3;

// The marquee drawn while selecting by dragging.
inline constexpr int kMarqueeRadius = 3;

// The empty state in place of the cards.
inline constexpr int kEmptyBottomMargin = 80;
inline constexpr double kEmptyGapRem = 0.75;
inline constexpr double kEmptyButtonsTopRem = 0.5;
inline constexpr double kEmptyButtonGapRem = 0.5;
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kEmptyButtonIconSize = 16;

// The label that follows the pointer while cards are dragged.
inline constexpr int kDragPreviewMaxWidth = 260;
inline constexpr int kDragPreviewMinWidth = 40;
inline constexpr int kDragPreviewOffset = 14;
inline constexpr int kDragShadowSide = 6;  // room around the label's box for its shadow
inline constexpr int kDragShadowBottom = 12;
inline constexpr double kDragPreviewRadiusRem = 0.5;

}  // namespace tessarine::board_style
