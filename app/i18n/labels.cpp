#include "i18n/labels.hpp"

#include "i18n/current_language.hpp"

namespace tessarine {

std::string_view kind_fallback_title(ItemKind kind) {
  switch (kind) {
    case ItemKind::Image:
      return text(T::KindImage);
    case ItemKind::Note:
      // A note without text is "Untitled note", not the bare kind word.
      return text(T::UntitledNote);
    case ItemKind::Bookmark:
      return text(T::KindBookmark);
    case ItemKind::Document:
      return text(T::KindDocument);
  }
  return text(T::KindDocument);
}

std::string item_display_title(const std::optional<std::string>& derived_title, ItemKind kind) {
  if (derived_title) return *derived_title;
  return std::string(kind_fallback_title(kind));
}

}  // namespace tessarine
