#pragma once
// Making the program the desktop's default handler of a URL scheme: the installed desktop entry
// becomes the "x-scheme-handler/<scheme>" default in the user's mimeapps.list, which xdg-open,
// browsers and file managers consult. Lines of other types and programs stay as they were.

#include <QString>
#include <filesystem>

#include "tessarine/base/error.hpp"

namespace tessarine::platform {

// The installed desktop entry named `desktop_file` in the applications folders of the XDG data
// folders ($XDG_DATA_HOME first, then $XDG_DATA_DIRS); empty when it is not installed.
std::filesystem::path installed_desktop_entry(const QString& desktop_file);

// Whether `scheme` is a URL scheme (a letter, then letters, digits, "+", "-" or "."); anything
// else would write another key into the user's file.
bool is_url_scheme(const QString& scheme);

// Registers `desktop_file` as the handler of `scheme`. Fails with "Cannot register URL scheme
// until app is installed" when the entry is not installed, and on a scheme that is none.
Status register_url_scheme(const QString& scheme, const QString& desktop_file);

// mimeapps.list text with `key` set to `value` in [Default Applications] (the section is added
// when missing); every other line kept.
QString with_default_application(const QString& text, const QString& key, const QString& value);

}  // namespace tessarine::platform
