/*
 * Builds the header's texts from counts, zoom and colour families. The family functions all read
 * one table through look, which holds text ids instead of words, so the wording is looked up at
 * each call.
 */
#include "board/header/header_texts.hpp"

#include <array>
#include <cmath>

#include "i18n/i18n.hpp"
#include "tessarine/base/format.hpp"

namespace tessarine::app {

namespace {

struct FamilyLook {
  std::string_view key;
  TextId text;
  uint32_t swatch;
};

// Indexed by the enum's value, so the rows must stand in the order of ColorFamily. A missing row
// would still compile and leave an empty key at the end. The key goes into object names and is not
// translated.
constexpr std::array<FamilyLook, query::kColorFamilyCount> kFamilies = {{
    {"Red", TextId::ColorRed, 0xE5484D},
    {"Orange", TextId::ColorOrange, 0xF5803E},
    {"Yellow", TextId::ColorYellow, 0xF2C94C},
    {"Green", TextId::ColorGreen, 0x46A758},
    {"Teal", TextId::ColorTeal, 0x2BB8B0},
    {"Blue", TextId::ColorBlue, 0x3E7BFA},
    {"Purple", TextId::ColorPurple, 0x8E5BD9},
    {"Pink", TextId::ColorPink, 0xE667A8},
    {"Brown", TextId::ColorBrown, 0x8B5E3C},
    {"Black", TextId::ColorBlack, 0x1B1B1D},
    {"Gray", TextId::ColorGray, 0x8E8E93},
    {"White", TextId::ColorWhite, 0xF5F5F5},
}};

const FamilyLook& look(query::ColorFamily family) {
  // at() throws for a value beyond the table instead of reading past it.
  return kFamilies.at(static_cast<size_t>(family));
}

}  // namespace

std::string item_count_text(uint64_t count, std::string_view search) {
  if (search.empty()) return plural(TextId::NItems, count);
  // The count is filled in first and the search text last, so plural never sees what the user
  // typed.
  return fill_placeholders(plural(TextId::NMatches, count), {{"q", search}});
}

std::string zoom_percent_text(const std::optional<board::View>& view) {
  long percent = 100;
  // A zoom of 1.25 gives 125% and 0.333 gives 33%. Without a view, or with a zoom that is not
  // finite and so cannot be rounded, it stays at 100%.
  if (view && std::isfinite(view->zoom)) percent = std::lround(double(view->zoom) * 100.0);
  return strfmt("{}%", percent);
}

std::string_view colour_family_key(query::ColorFamily family) { return look(family).key; }
TextId colour_family_text(query::ColorFamily family) { return look(family).text; }
uint32_t colour_family_swatch(query::ColorFamily family) { return look(family).swatch; }

std::string colour_swatch_tooltip(query::ColorFamily family, uint64_t count) {
  return strfmt("{} · {}", ui_text(colour_family_text(family)), count);
}

std::string colour_backlog_text(uint64_t backlog) {
  return plural(TextId::ReadingColours, backlog);
}

}  // namespace tessarine::app
