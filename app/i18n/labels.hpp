#pragma once
// Translated labels derived from library values.

#include <optional>
#include <string>
#include <string_view>

#include "tessarine/library/model/model.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

// The title shown for an item whose own texts give none, in the current language.
std::string_view kind_fallback_title(ItemKind kind);

// The item's derived title when it has one, else the translated fallback of its kind: the
// translated twin of display_title, which the views show.
std::string item_display_title(const Item& item);
std::string item_display_title(const std::optional<std::string>& derived_title, ItemKind kind);

// The name of a sort order in the current language.
std::string_view sort_label(query::SortOrder order);

}  // namespace tessarine::app
