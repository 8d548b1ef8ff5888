#include "tessarine/layout/justified_rows.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::layout {

float clamp_layout_aspect(float aspect) {
  if (aspect < kMinLayoutAspect) return kMinLayoutAspect;
  if (aspect > kMaxLayoutAspect) return kMaxLayoutAspect;
  return aspect;
}

LayoutRow layout_row(std::span<const float> aspects, uint64_t first, uint64_t last, bool justify,
                     float height, float gap, float available_width) {
  LayoutRow row;
  if (first <= last) row.items.reserve(last - first + 1);
  float x = 0;
  for (uint64_t i = first; i <= last && first <= last; ++i) {
    float width = std::floor(clamp_layout_aspect(aspects[i]) * height);
    row.items.push_back(LayoutItem{i, x, width});
    x = x + width + gap;
  }
  // The last item absorbs the rounding loss of the floors, and shrinks when the row height was
  // held at half the target, so that a full row always ends at the available width.
  if (justify && !row.items.empty()) {
    LayoutItem& tail = row.items.back();
    tail.width = std::max(available_width - tail.x, 1.0f);
  }
  row.height = std::floor(height);
  return row;
}

std::vector<LayoutRow> justified_rows(std::span<const float> aspects, float available_width,
                                      float target_height, float gap) {
  std::vector<LayoutRow> rows;
  const float width = std::max(available_width, 1.0f);
  const float half = 0.5f * target_height;
  uint64_t first = 0;
  float sum = 0;
  for (uint64_t j = 0; j < aspects.size(); ++j) {
    sum = sum + clamp_layout_aspect(aspects[j]);
    const float gaps = static_cast<float>(j - first) * gap;
    if (target_height * sum + gaps >= width) {
      const float height = std::max((width - gaps) / sum, half);
      rows.push_back(layout_row(aspects, first, j, true, height, gap, width));
      first = j + 1;
      sum = 0;
    }
  }
  if (first < aspects.size()) {
    rows.push_back(
        layout_row(aspects, first, aspects.size() - 1, false, target_height, gap, width));
  }
  return rows;
}

}  // namespace tessarine::layout
