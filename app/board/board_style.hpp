#pragma once
// The board views' metrics in one place: margins, gaps, corner radii, text and fixed sizes of
// the board header, the cards' frames and content, the empty state, the marquee and the drag
// preview. Values are pixels; names ending in Rem are multiples of the root text size
// (ui/rem.hpp), so they grow with the text. Widget code names these instead of writing numbers.

namespace tessarine::app::board_style {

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
inline constexpr double kButtonCompactTextRem = 0.8125;
inline constexpr double kButtonSmallTextRem = 0.75;
inline constexpr int kSortMenuGap = 4;  // between the sort button and its menu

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
inline constexpr double kChipTextRem = 0.75;
// A colour entry of a tag chip's menu: its dot and the room between the dot and its text.
inline constexpr int kTagMenuDotSize = 10;
inline constexpr double kTagMenuGapRem = 0.5;

// The colour swatches after the chips, and the line that sets them apart.
inline constexpr int kSwatchSize = 22;
inline constexpr int kSwatchDotSize = 14;
inline constexpr double kSwatchGapRem = 0.25;
inline constexpr int kSwatchSelectedRing = 2;
inline constexpr double kBacklogTextRem = 0.75;  // the progress text after the swatches
inline constexpr double kBacklogGapRem = 0.25;
inline constexpr int kDividerHeight = 16;
inline constexpr double kDividerLeftRoomRem = 0.375;
inline constexpr double kDividerRightRoomRem = 0.5;

// The cards' frames.
inline constexpr int kGridCardRadius = 10;
inline constexpr int kShadowFarDrop = 4;   // the wide, faint layer of a selected card's shadow
inline constexpr int kShadowFarGrow = 2;   // its extra depth at the bottom and in its corners
inline constexpr int kShadowNearDrop = 2;  // the close, darker layer
inline constexpr int kShadowNearInset = 2;
inline constexpr int kCanvasSelectedRing = 2;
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

// The cards' content. The caption bar at the bottom of a picture or a document.
inline constexpr double kCaptionTextRem = 0.75;
inline constexpr double kCaptionPadXRem = 0.5;
inline constexpr double kCaptionPadYRem = 0.375;
inline constexpr double kBadgeGapRem = 0.5;  // between a document's title and its page count
inline constexpr int kMissingImageIconSize = 16;
inline constexpr int kDocumentIconSize = 28;
// A link's card: the globe and host above, the title and host lines below.
inline constexpr int kLinkGlobeSize = 28;
inline constexpr double kLinkGlobeGapRem = 0.25;
inline constexpr double kLinkTitleTextRem = 0.875;
inline constexpr double kLinkHostTextRem = 0.75;
inline constexpr double kLinkInfoPadXRem = 0.625;
inline constexpr double kLinkInfoPadYRem = 0.5;
inline constexpr double kLinkLineGapRem = 0.125;
inline constexpr int kLinkIconSize = 11;  // also the least height of the host line
inline constexpr double kLinkIconGapRem = 0.25;
// A note's card.
inline constexpr double kNotePaddingRem = 0.75;
inline constexpr int kNoteIconSize = 14;
inline constexpr double kNoteGapRem = 0.375;  // below the icon and below the title
inline constexpr double kNoteTitleTextRem = 1;
inline constexpr double kNoteBodyTextRem = 0.875;
inline constexpr int kNoteBodyLine = 18;
// A card too small for its texts: the icon of its kind alone, smaller on a smaller card.
inline constexpr double kBareIconSize = 14;
inline constexpr int kBareIconRoom = 4;  // kept free around the icon
inline constexpr int kBareIconMinSize = 6;

// The canvas: a card shows its tag dots only when wider than this; a card too large for the
// painter is clipped to the viewport grown by the margin on every side.
inline constexpr int kCanvasTagDotsMinWidth = 60;
inline constexpr int kCanvasClipMargin = 40;

// The marquee drawn while selecting by dragging.
inline constexpr int kMarqueeRadius = 3;

// The empty state in place of the cards.
inline constexpr int kEmptyBottomMargin = 80;
inline constexpr double kEmptyGapRem = 0.75;
inline constexpr double kEmptyButtonsTopRem = 0.5;
inline constexpr double kEmptyButtonGapRem = 0.5;
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kEmptyButtonIconSize = 16;
inline constexpr double kEmptyTitleTextRem = 1.125;
inline constexpr int kEmptyTextSideRoom = 64;  // the text's width leaves this much of the view
inline constexpr int kEmptyTextMaxWidth = 380;

// The label that follows the pointer while cards are dragged.
inline constexpr int kDragPreviewMaxWidth = 260;
inline constexpr int kDragPreviewMinWidth = 40;
inline constexpr int kDragPreviewOffset = 14;
inline constexpr int kDragShadowSide = 6;  // room around the label's box for its shadow
inline constexpr int kDragShadowBottom = 12;
inline constexpr double kDragPreviewRadiusRem = 0.5;
inline constexpr double kDragPreviewTextRem = 0.875;
inline constexpr double kDragPreviewPadXRem = 0.75;
inline constexpr double kDragPreviewPadYRem = 0.375;
inline constexpr int kDragShadowLayers = 4;
inline constexpr int kDragShadowDrop = 2;  // the first layer's offset, and each next layer's step
inline constexpr int kDragShadowTopInset = 2;

}  // namespace tessarine::app::board_style
