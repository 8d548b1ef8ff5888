/*
 * Computes where the headings and cards of the home page sit, and answers which cards are in view
 * or under a point. The constructor does the vertical stacking once: first the card height from
 * the metrics, then each section's heading and grid below the previous one. The query methods
 * derive card positions from those stored boxes and expect a valid section index.
 */
#include "tessarine/home/home_layout.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::home {

namespace {
constexpr float kGap = 20;  // between cards, both ways
constexpr float kCardPadding = 8;
constexpr float kTitleLine = 18;
constexpr float kCountLine = 16;
}  // namespace

HomeLayout::HomeLayout(float content_width, const std::vector<size_t>& counts, HomeMetrics m)
    : metrics_(m), columns_(board_columns(content_width)) {
  picture_height_ = board_picture_height(columns_.card_width);
  // Picture, the column's gap, then the info row: title and count lines (or the star, when
  // taller) over the row's bottom padding.
  const float text_column = kTitleLine + 0.125f * m.rem + kCountLine;
  const float info_row = std::max(text_column, m.star_size) + 0.25f * m.rem;
  card_height_ = std::ceil(kCardPadding * 2 + picture_height_ + 0.5f * m.rem + info_row);

  const float section_gap = 2.0f * m.rem;
  float y = m.padding_top;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) y += section_gap;
    SectionBox box;
    box.count = counts[i];
    // Rounds up to whole rows: 7 cards in 3 columns give (7 + 2) / 3 = 3, and no cards give 0.
    box.rows = (counts[i] + static_cast<size_t>(columns_.columns) - 1) /
               static_cast<size_t>(columns_.columns);
    box.heading_y = y;
    box.grid_y = y + m.heading_height + 0.75f * m.rem;
    // n rows have n - 1 gaps; the test keeps the unsigned subtraction from wrapping for an empty
    // section.
    y = box.grid_y + static_cast<float>(box.rows) * card_height_ +
        static_cast<float>(box.rows > 0 ? box.rows - 1 : 0) * kGap;
    sections_.push_back(box);
  }
  total_height_ = y + m.padding_bottom;
}

Bounds HomeLayout::card_rect(size_t section, size_t index) const {
  const SectionBox& box = sections_[section];
  const size_t cols = static_cast<size_t>(columns_.columns);
  const float col = static_cast<float>(index % cols);
  const float row = static_cast<float>(index / cols);
  return {metrics_.padding_x + col * (columns_.card_width + kGap),
          box.grid_y + row * (card_height_ + kGap), columns_.card_width, card_height_};
}

// Returns a half-open range of card indexes. With grid_y 100, card height 180 (pitch 200), 3
// columns and a view from 350 to 600, rows 1 and 2 are touched, so the range is 3 to 9, cut to the
// card count.
std::pair<size_t, size_t> HomeLayout::visible_cards(size_t section, float top, float bottom) const {
  const SectionBox& box = sections_[section];
  const float pitch = card_height_ + kGap;
  if (box.rows == 0 || bottom <= box.grid_y) return {0, 0};
  const float first = std::floor((top - box.grid_y) / pitch);
  const float last = std::floor((bottom - box.grid_y) / pitch);
  // A view that starts above the grid gives a negative row, which must not be cast to size_t.
  const size_t first_row = first < 0 ? 0 : static_cast<size_t>(first);
  if (first_row >= box.rows) return {0, 0};
  const size_t last_row = std::min(box.rows - 1, static_cast<size_t>(std::max(0.0f, last)));
  const size_t cols = static_cast<size_t>(columns_.columns);
  return {first_row * cols, std::min(box.count, (last_row + 1) * cols)};
}

std::optional<HomeLayout::Hit> HomeLayout::card_at(Point p) const {
  for (size_t s = 0; s < sections_.size(); ++s) {
    // A band one unit high limits the search to the row at p.y, or two at a row edge; the rect
    // test then rules out the gaps.
    auto [from, to] = visible_cards(s, p.y, p.y + 1);
    for (size_t i = from; i < to; ++i) {
      if (card_rect(s, i).contains(p)) return Hit{s, i};
    }
  }
  return std::nullopt;
}

Bounds HomeLayout::star_rect(const Bounds& card) const {
  // Matches the card and info row padding at the bottom of card_height_, so the star stays inside
  // that row.
  const float inset = kCardPadding + 0.25f * metrics_.rem;
  return {card.x + card.width - inset - metrics_.star_size,
          card.y + card.height - inset - metrics_.star_size, metrics_.star_size,
          metrics_.star_size};
}

Bounds HomeLayout::picture_rect(const Bounds& card) const {
  return {card.x + kCardPadding, card.y + kCardPadding, card.width - 2 * kCardPadding,
          picture_height_};
}

}  // namespace tessarine::home
