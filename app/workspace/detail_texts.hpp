#pragma once
// How the typed texts of the detail view become the stored ones.

#include <string>
#include <string_view>

#include "tessarine/library/model.hpp"
#include "workspace/detail_view.hpp"

namespace tessarine {

// Without Unicode white space at both ends.
std::string trimmed(std::string_view text);

// The link as stored: trimmed, then in its normal web form when it is a web address, else as
// typed (trimmed). Empty stays empty.
std::string stored_link(std::string_view typed);

// The inputs hold an edit the item does not have yet (the title compared trimmed, the other
// three as they stand).
bool inputs_differ(const Item& item, const DetailEdits& edits);

}  // namespace tessarine
