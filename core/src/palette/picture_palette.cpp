/*
 * Reduces pixels to at most five distinct colours, most frequent first. extract_palette seeds them
 * with a median cut, refines them in six rounds of nearest-colour averaging, then drops those too
 * close to a more frequent one. palette_hex turns the result into text; fit_into_64 scales a
 * picture so that its longer side is 64 pixels. No state is shared, and ties follow fixed rules,
 * so equal input gives equal output.
 */
#include "tessarine/palette/picture_palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarine::palette {

namespace {

using Box = std::vector<Rgb>;

uint8_t channel(const Rgb& p, int c) { return c == 0 ? p.r : c == 1 ? p.g : p.b; }

std::array<uint8_t, 3> channel_ranges(const Box& box) {
  std::array<uint8_t, 3> lo{255, 255, 255}, hi{0, 0, 0};
  for (const Rgb& p : box) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], channel(p, c));
      hi[c] = std::max(hi[c], channel(p, c));
    }
  }
  // With no pixels lo stays 255 and hi 0, and casting -255 would wrap to a range of 1.
  if (box.empty()) return {0, 0, 0};
  return {static_cast<uint8_t>(hi[0] - lo[0]), static_cast<uint8_t>(hi[1] - lo[1]),
          static_cast<uint8_t>(hi[2] - lo[2])};
}

// Splits the box with the highest score, channel range times pixel count, until there are five or
// none can be split. Given at least one pixel, no box comes out empty, which mean_of relies on.
std::vector<Box> median_cut(const std::vector<Rgb>& pixels) {
  std::vector<Box> boxes{pixels};
  while (boxes.size() < 5) {
    size_t chosen = boxes.size();
    uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      uint64_t score = uint64_t{largest_channel_range(boxes[i])} * boxes[i].size();
      // A score of zero means a box of a single colour, which no split could separate. If no box
      // scores, chosen keeps its out-of-range value and the loop ends.
      if (score != 0 && score >= best) {  // later box wins on equal scores
        best = score;
        chosen = i;
      }
    }
    if (chosen == boxes.size()) break;
    Box box = std::move(boxes[chosen]);
    // The last box fills the gap, so nothing is shifted; the check keeps a box from being moved
    // onto itself.
    if (chosen + 1 != boxes.size()) boxes[chosen] = std::move(boxes.back());
    boxes.pop_back();
    auto ranges = channel_ranges(box);
    int ch = 0;
    for (int c = 1; c < 3; ++c)
      if (ranges[c] >= ranges[ch]) ch = c;  // later channel wins on equal range
    std::stable_sort(box.begin(), box.end(),
                     [ch](const Rgb& a, const Rgb& b) { return channel(a, ch) < channel(b, ch); });
    // The box holds at least two pixels, so neither half is empty: 5 pixels split into 2 and 3.
    size_t half = box.size() / 2;
    boxes.emplace_back(box.begin(), box.begin() + static_cast<std::ptrdiff_t>(half));
    boxes.emplace_back(box.begin() + static_cast<std::ptrdiff_t>(half), box.end());
  }
  return boxes;
}

// n must not be zero. The division truncates: a sum of 21 over 2 pixels gives 10.
Rgb mean_of(uint64_t r, uint64_t g, uint64_t b, uint64_t n) {
  return Rgb{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
}

}  // namespace

uint8_t largest_channel_range(const std::vector<Rgb>& box) {
  auto r = channel_ranges(box);
  return std::max({r[0], r[1], r[2]});
}

int32_t rgb_distance_sq(Rgb a, Rgb b) {
  int32_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

std::vector<Rgb> extract_palette(const std::vector<Rgb>& pixels) {
  if (pixels.empty()) return {};
  std::vector<Rgb> centroids;
  for (const Box& box : median_cut(pixels)) {
    uint64_t r = 0, g = 0, b = 0;
    for (const Rgb& p : box) r += p.r, g += p.g, b += p.b;
    centroids.push_back(mean_of(r, g, b, box.size()));
  }

  std::vector<uint64_t> counts(centroids.size());
  // Each round gives every pixel to its nearest colour, the lower index on a tie, then moves the
  // colours to the mean of their pixels. A colour without pixels stays put and may win some in a
  // later round.
  for (int round = 0; round < 6; ++round) {
    std::vector<std::array<uint64_t, 3>> sums(centroids.size(), {0, 0, 0});
    std::fill(counts.begin(), counts.end(), 0);
    for (const Rgb& p : pixels) {
      size_t best = 0;
      int32_t best_d = rgb_distance_sq(p, centroids[0]);
      for (size_t i = 1; i < centroids.size(); ++i) {
        int32_t d = rgb_distance_sq(p, centroids[i]);
        if (d < best_d) best_d = d, best = i;
      }
      sums[best][0] += p.r, sums[best][1] += p.g, sums[best][2] += p.b;
      ++counts[best];
    }
    for (size_t i = 0; i < centroids.size(); ++i)
      if (counts[i]) centroids[i] = mean_of(sums[i][0], sums[i][1], sums[i][2], counts[i]);
  }

  std::vector<size_t> order;
  for (size_t i = 0; i < centroids.size(); ++i)
    if (counts[i]) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return counts[a] > counts[b]; });

  std::vector<Rgb> kept;
  // Going from most to least frequent lets the more frequent of two similar colours survive. 900
  // is a distance of 30 squared: after grey 100, grey 110 is at 300 and dropped, grey 120 is at
  // 1200 and kept.
  for (size_t i : order) {
    bool distinct = std::all_of(kept.begin(), kept.end(), [&](const Rgb& k) {
      return rgb_distance_sq(centroids[i], k) >= 900;
    });
    if (distinct) kept.push_back(centroids[i]);
  }
  return kept;
}

std::vector<std::string> palette_hex(const std::vector<Rgb>& palette) {
  static const char* digits = "0123456789ABCDEF";
  std::vector<std::string> out;
  out.reserve(palette.size());
  for (const Rgb& c : palette) {
    std::string s;
    for (uint8_t v : {c.r, c.g, c.b}) {
      s += digits[v >> 4];
      s += digits[v & 0xF];
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<Rgb> fit_into_64(const std::vector<Rgb>& rgb, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || rgb.size() < uint64_t{width} * height) return {};
  double ratio = std::min(64.0 / width, 64.0 / height);
  // 128x32 has ratio 0.5 and becomes 64x16. For 1000x1 the height rounds to 0 and is raised to 1.
  uint32_t nw = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(width * ratio)));
  uint32_t nh = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(height * ratio)));
  // Each target pixel averages the source area it covers, weighting partly covered source
  // pixels by the covered fraction; enlarging degenerates into nearest-area sampling.
  std::vector<Rgb> out(size_t{nw} * nh);
  const double sx = double(width) / nw, sy = double(height) / nh;
  for (uint32_t ty = 0; ty < nh; ++ty) {
    const double y0 = ty * sy, y1 = y0 + sy;
    for (uint32_t tx = 0; tx < nw; ++tx) {
      const double x0 = tx * sx, x1 = x0 + sx;
      double acc[3] = {0, 0, 0}, total = 0;
      for (uint32_t y = static_cast<uint32_t>(y0); y < height && y < y1; ++y) {
        // The overlap of source row y with the target row. From 100 rows to 64, sy is 1.5625, so
        // target row 0 takes row 0 with weight 1 and row 1 with 0.5625.
        double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        if (wy <= 0) continue;
        for (uint32_t x = static_cast<uint32_t>(x0); x < width && x < x1; ++x) {
          double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
          if (wx <= 0) continue;
          const Rgb& p = rgb[size_t{y} * width + x];
          double w = wx * wy;
          acc[0] += p.r * w, acc[1] += p.g * w, acc[2] += p.b * w;
          total += w;
        }
      }
      auto px = [&](double v) {
        return static_cast<uint8_t>(std::clamp(std::lround(v / total), 0L, 255L));
      };
      out[size_t{ty} * nw + tx] = Rgb{px(acc[0]), px(acc[1]), px(acc[2])};
    }
  }
  return out;
}

}  // namespace tessarine::palette
