#pragma once
// Everything a view needs to show translated text: ui_text(T::NewBoard), plural(T::NItems, n),
// fill_placeholders(...).

#include "i18n/current_language.hpp"
#include "i18n/labels.hpp"
#include "i18n/language.hpp"
#include "i18n/language_choice.hpp"
#include "i18n/placeholders.hpp"
#include "i18n/plural.hpp"
#include "i18n/text_id.hpp"
#include "i18n/text_table.hpp"
