/*
 * Maps a language to its constant table and returns it by reference, so no texts are copied. The
 * number is normalised before the switch, which makes an unknown value select English.
 */
#include "i18n/text_table.hpp"

namespace tessarine::app {

const TextTable& text_table(Language language) {
  switch (language_from_value(static_cast<std::uint8_t>(language))) {
    case Language::English:
      return tables::english;
    case Language::Ukrainian:
      return tables::ukrainian;
    case Language::German:
      return tables::german;
    case Language::French:
      return tables::french;
    case Language::Spanish:
      return tables::spanish;
    case Language::Italian:
      return tables::italian;
    case Language::PortugueseBrazil:
      return tables::portuguese_brazil;
    case Language::Japanese:
      return tables::japanese;
    case Language::ChineseSimplified:
      return tables::chinese_simplified;
  }
  // The cases cover every value language_from_value returns; this return gives the function a
  // result on the path after the switch.
  return tables::english;
}

}  // namespace tessarine::app
