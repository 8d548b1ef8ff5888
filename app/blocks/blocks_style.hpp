#pragma once
// The shared blocks' metrics in one place: the page heading (a title and a secondary line that
// share their bottom) that the home and the trash pages show. Values are pixels; names ending
// in Rem are multiples of the root text size (ui/rem.hpp).

namespace tessarine::app::blocks_style {

inline constexpr int kHeadingTitleSize = 22;
inline constexpr int kHeadingTitleLine = 28;
inline constexpr int kHeadingSecondSize = 13;
inline constexpr int kHeadingSecondLine = 18;
inline constexpr double kHeadingGapRem = 0.5;

}  // namespace tessarine::app::blocks_style
