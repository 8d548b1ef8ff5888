#pragma once
// Filling the named placeholders ("{n}", "{title}", "{error}", ...) of translated templates.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tessarine::app {

using Placeholder = std::pair<std::string_view, std::string_view>;  // key without braces, value

// Replaces, pair by pair in the given order, every "{key}" in the text produced so far by the
// value. A placeholder without a pair stays visible; a value that holds a later pair's
// placeholder is replaced too, since each pair works on the text the earlier ones produced.
std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs);
std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs);

// Every occurrence of `from` in `text` replaced by `to`; an empty `from` changes nothing.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Tooltip text: "Label (Shortcut)".
std::string with_shortcut(std::string_view label, std::string_view shortcut);

}  // namespace tessarine::app
