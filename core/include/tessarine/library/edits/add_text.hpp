#pragma once
// Turning text into items: a web address becomes a bookmark, other text a note. Every adding
// operation reports what it added and what it skipped in an AddResult.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::edits {

struct AddResult {
  std::vector<Id> added;                       // in the order they were added
  std::vector<Id> bookmarks;                   // new bookmarks whose link metadata is to be fetched
  std::vector<std::filesystem::path> imports;  // archives to import (filled by file adding)
  std::vector<std::string> messages;           // one per skipped or failed entry, in order
};

// A bookmark of the address in normal form, first in its board's custom order. The title is
// kept unless it is empty or the normal form itself. Failures are reported in `messages`
// ("{text}: not a web address", "{address}: {error}").
AddResult add_bookmark(Library& library, const Id& board, std::string_view text,
                       const std::optional<std::string>& title);

// Trimmed text: nothing when empty, a bookmark when it begins with "http://" or "https://" and
// normalises, else a note holding it. A note that cannot be added is the error.
Result<AddResult> add_text(Library& library, const Id& board, std::string_view text);

}  // namespace tessarine::edits
