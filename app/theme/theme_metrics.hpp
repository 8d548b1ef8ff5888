#pragma once
// The spacing the application's style gives the toolkit's own bordered buttons, in multiples of
// the root text size (ui/rem.hpp): the room between the border and a button's icon or label, and
// between its icon and its label. The toolkit's own few pixels put a long label or an icon
// against the border, and an icon against the text.

namespace tessarine::app::theme_metrics {

inline constexpr double kButtonPaddingRem = 0.75;
inline constexpr double kButtonIconGapRem = 0.375;

}  // namespace tessarine::app::theme_metrics
