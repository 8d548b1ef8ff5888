#pragma once
// The boards home's metrics in one place: the section headings, the board cards (corners,
// hover shadow, info row, star, placeholder) and the empty state. Values are pixels; names
// ending in Rem are multiples of the root text size (ui/rem.hpp). The cards' grid itself is laid
// out by the core's home layout.

namespace tessarine::app::home_style {

// A section's heading: title and board count sharing their bottom.
inline constexpr int kHeadingMaxWidth = 600;
inline constexpr int kHeadingTitleSize = 22;
inline constexpr int kHeadingCountSize = 13;
inline constexpr int kHeadingCountLine = 18;
inline constexpr int kHeadingCountDrop = 2;  // how far the count's line sits above the bottom
inline constexpr double kHeadingGapRem = 0.5;

// A board's card.
inline constexpr int kCardRadius = 12;
inline constexpr int kPictureRadius = 7;
inline constexpr int kHoverShadowLayers = 6;
inline constexpr int kHoverShadowInset = 3;  // the innermost layer's, at the sides and top
inline constexpr int kHoverShadowDrop = 10;
inline constexpr int kInfoInset = 8;  // plus kInfoInsetRem: room around the title and count
inline constexpr double kInfoInsetRem = 0.25;
inline constexpr int kCardTitleSize = 14;
inline constexpr int kCardTitleLine = 18;
inline constexpr int kCardCountLine = 16;
inline constexpr double kCardCountTextRem = 0.75;
inline constexpr double kCardLineGapRem = 0.125;
inline constexpr double kEmojiGapRem = 0.375;
inline constexpr double kStarGapRem = 0.5;
inline constexpr int kStarIconSize = 16;
inline constexpr int kPlaceholderIconSize = 40;
inline constexpr int kPlaceholderEmojiSize = 44;

// The empty state: no boards, or none matching the search.
inline constexpr int kEmptyMargin = 32;
inline constexpr int kEmptyGap = 8;
inline constexpr int kEmptyButtonsTop = 8;
inline constexpr int kEmptyButtonMinHeight = 30;
inline constexpr int kEmptyIconSize = 40;
inline constexpr int kEmptyButtonIconSize = 16;
inline constexpr int kEmptyTitleSize = 18;
inline constexpr int kEmptyTextSize = 13;
inline constexpr int kEmptyTextMaxWidth = 440;

}  // namespace tessarine::app::home_style
