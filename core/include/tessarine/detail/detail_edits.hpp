#pragma once
// The four texts typed into an opened item's inputs, and how they become the stored ones: the
// title trimmed, a web address in its normal form.

#include <string>
#include <string_view>

#include "tessarine/base/id.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::detail {

// The texts of the opened item's inputs, as typed.
struct DetailEdits {
  Id item_id;
  std::string title;
  std::string link;
  std::string description;
  std::string notes;
  friend bool operator==(const DetailEdits&, const DetailEdits&) = default;
};

// The title as stored: without Unicode white space at both ends.
std::string stored_title(std::string_view typed);

// The link as stored: trimmed, then in its normal web form when it is a web address, else as
// typed (trimmed). Empty stays empty.
std::string stored_link(std::string_view typed);

// The inputs hold an edit the item does not have yet (the title compared trimmed, the other
// three as they stand).
bool inputs_differ(const Item& item, const DetailEdits& edits);

// The item's four texts as the opened view holds them.
DetailEdits item_texts(const Item& item);

// What a save writes: each text typed differently from what its input held when it was loaded
// (or last saved), and the item's present value of every other one, so that a text changed on
// disk meanwhile is not written back over by an edit of another field.
DetailEdits changed_texts(const DetailEdits& item_now, const DetailEdits& loaded,
                          const DetailEdits& typed);

}  // namespace tessarine::detail
