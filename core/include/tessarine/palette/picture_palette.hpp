#pragma once
// Dominant colours of a picture: median cut into at most five boxes, six rounds of k-means,
// most covered first, near-duplicates dropped. Deterministic for the same pixels in the same order.

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::palette {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Pixels in row order, top row first.
std::vector<Rgb> extract_palette(const std::vector<Rgb>& pixels);
std::vector<std::string> palette_hex(const std::vector<Rgb>& palette);

uint8_t largest_channel_range(const std::vector<Rgb>& box);
int32_t rgb_distance_sq(Rgb a, Rgb b);

// Fits a picture into a 64 x 64 square (enlarging small ones) with area resampling of our own,
// so the palette is the same on every machine. `rgb` holds width*height pixels in row order.
std::vector<Rgb> fit_into_64(const std::vector<Rgb>& rgb, uint32_t width, uint32_t height);

}  // namespace tessarine::palette
