#pragma once
// Where the boards home puts its section headings and board cards, in page coordinates (the
// page scrolls vertically), so that a paint draws only what is visible and a press finds what
// it hit without laying out the whole page.

#include <cstddef>
#include <optional>
#include <vector>

#include "tessarine/base/geometry.hpp"
#include "tessarine/home/home_model.hpp"

namespace tessarine::home {

struct HomeMetrics {
  float rem = 13;
  float padding_x = 32;
  float padding_top = 24;
  float padding_bottom = 32;
  float heading_height = 28;
  float star_size = 24;
};

struct SectionBox {
  float heading_y = 0;
  float grid_y = 0;
  size_t count = 0;
  size_t rows = 0;
};

class HomeLayout {
 public:
  HomeLayout() = default;
  HomeLayout(float content_width, const std::vector<size_t>& section_counts, HomeMetrics metrics);

  const BoardColumns& columns() const { return columns_; }
  float card_width() const { return columns_.card_width; }
  float card_height() const { return card_height_; }
  float picture_height() const { return picture_height_; }
  float total_height() const { return total_height_; }
  const std::vector<SectionBox>& sections() const { return sections_; }
  const HomeMetrics& metrics() const { return metrics_; }

  Bounds card_rect(size_t section, size_t index) const;
  // The cards of one section that meet the band [top, bottom), as a range of indexes.
  std::pair<size_t, size_t> visible_cards(size_t section, float top, float bottom) const;
  struct Hit {
    size_t section;
    size_t index;
  };
  std::optional<Hit> card_at(Point page_point) const;
  // The star button inside a card's rect.
  Bounds star_rect(const Bounds& card) const;
  Bounds picture_rect(const Bounds& card) const;

 private:
  HomeMetrics metrics_;
  BoardColumns columns_;
  float card_height_ = 0;
  float picture_height_ = 0;
  float total_height_ = 0;
  std::vector<SectionBox> sections_;
};

}  // namespace tessarine::home
