#pragma once
// The board body's laid-out list kept from frame to frame. After a change of the library it is
// mended from what the change touched rather than laid out again: the same list stays when no
// item of it changed its place or its aspect (a title renamed, colours read), and otherwise a
// new list keeps the rows before the first changed item and, after the rows laid anew, the old
// rows from the first one that starts where it did. Anything else the list depends on (search,
// filters, view, sort, zoom, width) lays it out whole. A list handed out is never changed: a
// new one replaces it.

#include <memory>

#include "tessarine/board/layout_cache.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/live_query.hpp"

namespace tessarine::board {

class KeptLayout {
 public:
  // Searches of lists at least `first_answer_from` long may show their first rows first (see
  // LayoutInputs::first_items).
  explicit KeptLayout(size_t first_answer_from = query::LiveQuery::kLongList)
      : live_(first_answer_from) {}

  // Brings the list up to date with the frame's inputs over `index` (synced by the caller);
  // true when layout() is another list than before.
  bool sync(query::ItemIndex& index, const LayoutInputs& inputs);

  // The list of the last sync (none before the first); its key may be older than the frame's
  // when nothing it shows changed since.
  const std::shared_ptr<const JustifiedLayout>& layout() const { return layout_; }
  const RowSizes& row_sizes() const { return row_sizes_; }
  // The key of the last sync: what the list shows now (its own key tells when it was laid out).
  const LayoutKey& key() const { return key_; }

 private:
  // The kept list brought to what `slots` holds now, by the same query as the last sync.
  bool mend(const query::ItemIndex& index, const std::vector<query::ItemSlot>& slots,
            const LayoutInputs& inputs, LayoutKey key);

  query::LiveQuery live_;
  LayoutKey key_;
  std::shared_ptr<const JustifiedLayout> layout_;
  RowSizes row_sizes_;
};

}  // namespace tessarine::board
