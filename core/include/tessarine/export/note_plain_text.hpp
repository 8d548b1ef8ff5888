#pragma once
// A note's Markdown as the plain text a sheet shows: heading, quote and bullet marks, bold marks
// and backticks removed, line by line.

#include <string>
#include <string_view>

namespace tessarine::exporting {

std::string note_plain_text(std::string_view text);

}  // namespace tessarine::exporting
