#pragma once
// The texts and fixed colours the board header shows: the item count, the canvas zoom label,
// and the colour families' names, swatch colours, tooltips and the colour-reading progress.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/text_id.hpp"
#include "tessarine/board/canvas_view.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

// "{n} item(s)" without a search; "{n} match(es) for “{q}”" with any search text, blanks too,
// the search text put in exactly as typed.
std::string item_count_text(uint64_t count, std::string_view search);

// The stored canvas view's zoom as a whole percentage ("125%"); 100% without a view.
std::string zoom_percent_text(const std::optional<board::View>& view);

// The family's English name as element ids carry it ("color-Gray").
std::string_view colour_family_key(query::ColorFamily family);
TextId colour_family_text(query::ColorFamily family);
// The swatch's fill as 0xRRGGBB.
uint32_t colour_family_swatch(query::ColorFamily family);

// "Gray · 3": the translated name and the count.
std::string colour_swatch_tooltip(query::ColorFamily family, uint64_t count);
// "Reading colours… {n} image(s) left".
std::string colour_backlog_text(uint64_t backlog);

}  // namespace tessarine::app
