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

namespace {

// The row that starts with item `first`: the items up to the one that fills the width, scaled
// to it, or the rest of the list at the target height. Every row depends on nothing but where
// it starts, which lets a change re-lay only the rows from it until they start where they did.
LayoutRow row_from(std::span<const float> aspects, uint64_t first, float width, float target_height,
                   float gap) {
  const float half = 0.5f * target_height;
  float sum = 0;
  for (uint64_t j = first; j < aspects.size(); ++j) {
    sum = sum + clamp_layout_aspect(aspects[j]);
    const float gaps = static_cast<float>(j - first) * gap;
    if (target_height * sum + gaps >= width) {
      const float height = std::max((width - gaps) / sum, half);
      return layout_row(aspects, first, j, true, height, gap, width);
    }
  }
  return layout_row(aspects, first, aspects.size() - 1, false, target_height, gap, width);
}

uint64_t row_start(const LayoutRow& row) { return row.items.front().index; }

}  // namespace

std::vector<LayoutRow> justified_rows(std::span<const float> aspects, float available_width,
                                      float target_height, float gap) {
  std::vector<LayoutRow> rows;
  const float width = std::max(available_width, 1.0f);
  for (uint64_t first = 0; first < aspects.size();) {
    rows.push_back(row_from(aspects, first, width, target_height, gap));
    first = row_start(rows.back()) + rows.back().items.size();
  }
  return rows;
}

std::vector<LayoutRow> relaid_rows(std::span<const LayoutRow> old_rows, size_t old_count,
                                   std::span<const float> aspects, size_t first, size_t tail,
                                   float available_width, float target_height, float gap) {
  const float width = std::max(available_width, 1.0f);
  const size_t count = aspects.size();
  first = std::min({first, count, old_count});
  tail = std::min({tail, count - first, old_count - first});
  // The rows that end before the first change keep their places; the last row never does, as
  // items after it may fill it.
  auto ends_before = [](const LayoutRow& row, uint64_t at) {
    return row_start(row) + row.items.size() <= at;
  };
  auto kept_end = std::lower_bound(old_rows.begin(), old_rows.end(), first, ends_before);
  if (kept_end == old_rows.end() && kept_end != old_rows.begin()) --kept_end;
  std::vector<LayoutRow> rows;
  rows.reserve(old_rows.size() + 1);
  rows.insert(rows.end(), old_rows.begin(), kept_end);
  uint64_t next = rows.empty() ? 0 : row_start(rows.back()) + rows.back().items.size();
  // From there on rows are laid anew until one starts, past the change, where a row of the old
  // layout started: from that one on the old rows follow, their items shifted.
  const size_t unchanged_from = count - tail;
  const size_t old_unchanged_from = old_count - tail;
  while (next < count) {
    if (next >= unchanged_from) {
      const uint64_t old_next = next - unchanged_from + old_unchanged_from;
      auto same =
          std::lower_bound(kept_end, old_rows.end(), old_next,
                           [](const LayoutRow& row, uint64_t at) { return row_start(row) < at; });
      if (same != old_rows.end() && row_start(*same) == old_next) {
        const int64_t shift = static_cast<int64_t>(next) - static_cast<int64_t>(old_next);
        for (; same != old_rows.end(); ++same) {
          rows.push_back(*same);
          for (LayoutItem& item : rows.back().items)
            item.index = static_cast<uint64_t>(static_cast<int64_t>(item.index) + shift);
        }
        break;
      }
    }
    rows.push_back(row_from(aspects, next, width, target_height, gap));
    next = row_start(rows.back()) + rows.back().items.size();
  }
  return rows;
}

}  // namespace tessarine::layout
