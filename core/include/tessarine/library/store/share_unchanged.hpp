#pragma once
// A library read again from its folder, made to share what did not change with the library it
// was read for. A reopen hands back the very records of its snapshot for the files whose stamp
// still matches, but in maps of its own; whoever keeps state derived from the shown library and
// finds changes by comparing shards and records (the item index) would then look at every
// record. Put into copies of the earlier library's maps instead, only what changed unshares.

#include "tessarine/library/model/model.hpp"

namespace tessarine::store {

// Makes `reopened`'s maps copies of `before`'s with the differences put in: a record that is
// the very one `before` holds, or a stamp equal to its, stays as `before` has it; other records
// and stamps are `reopened`'s, and those `reopened` lacks are taken out. What the maps hold is
// the same as before the call.
void share_unchanged(Library& reopened, const Library& before);

}  // namespace tessarine::store
