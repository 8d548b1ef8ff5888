#include "i18n/text_table.hpp"

namespace tessarine {

const TextTable& text_table(Language language) {
  switch (language_from_value(static_cast<std::uint8_t>(language))) {
    case Language::English:
    case Language::Ukrainian:
    case Language::German:
    case Language::French:
    case Language::Spanish:
    case Language::Italian:
    case Language::PortugueseBrazil:
    case Language::Japanese:
    case Language::ChineseSimplified:
      break;
  }
  return tables::english;
}

}  // namespace tessarine
