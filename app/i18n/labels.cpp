/*
 * Turns item kinds and sort orders into text of the current language by picking a text id and
 * handing it to ui_text. An item's title comes from derived_title first, and its kind matters only
 * when that gives nothing.
 */
#include "i18n/labels.hpp"

#include "i18n/current_language.hpp"
#include "tessarine/library/model/titles.hpp"

namespace tessarine::app {

std::string_view kind_fallback_title(ItemKind kind) {
  switch (kind) {
    case ItemKind::Image:
      return ui_text(T::KindImage);
    case ItemKind::Note:
      // A note without text is "Untitled note", not the bare kind word.
      return ui_text(T::UntitledNote);
    case ItemKind::Bookmark:
      return ui_text(T::KindBookmark);
    case ItemKind::Document:
      return ui_text(T::KindDocument);
  }
  // Reached only when kind holds a number that is no enumerator; such an item is labelled as a
  // document.
  return ui_text(T::KindDocument);
}

std::string item_display_title(const std::optional<std::string>& derived_title, ItemKind kind) {
  // Only an absent title leads to the fallback: a present but empty string is returned as it is.
  if (derived_title) return *derived_title;
  return std::string(kind_fallback_title(kind));
}

std::string item_display_title(const Item& item) {
  return item_display_title(derived_title(item), item.kind);
}

std::string_view sort_label(query::SortOrder order) {
  switch (order) {
    case query::SortOrder::Custom:
      return ui_text(T::SortManual);
    case query::SortOrder::Newest:
      return ui_text(T::SortNewest);
    case query::SortOrder::Oldest:
      return ui_text(T::SortOldest);
    case query::SortOrder::Title:
      return ui_text(T::Title);
    case query::SortOrder::Kind:
      return ui_text(T::SortKind);
  }
  return ui_text(T::SortManual);
}

}  // namespace tessarine::app
