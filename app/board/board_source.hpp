#pragma once
// What the board views show, and nothing they could change: the library, the view and its
// filters, the selection, the list's preferences (grid zoom, sort, the canvas views), the
// enrichment state and whether a link's metadata is being fetched. The window's state
// implements it; the board controller and the views only read through it. Two services come
// along: the decoded-picture cache, and the picture a card shows (asking for one that is not
// made yet queues its making with the owner, who refreshes when it is done).

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessarine/board/canvas_view.hpp"
#include "tessarine/board/main_view.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

class ImageLru;

using CanvasViewMap = std::unordered_map<Id, board::View, IdHash>;

class BoardSource {
 public:
  virtual ~BoardSource() = default;

  virtual const Library& library() const = 0;
  virtual uint64_t revision() const = 0;
  // What the views derive from the library's items, up to date with it.
  virtual query::ItemIndex& item_index() const = 0;
  virtual const board::MainView& view() const = 0;
  virtual const std::string& search_text() const = 0;
  virtual const board::TagFilter& tag_filter() const = 0;
  virtual std::optional<query::ColorFamily> colour_filter() const = 0;

  virtual const std::vector<Id>& selection() const = 0;
  virtual const std::optional<Id>& selection_anchor() const = 0;

  virtual float grid_zoom() const = 0;
  virtual query::SortOrder sort() const = 0;
  virtual const CanvasViewMap& canvas_views() const = 0;

  virtual const enrich::EnrichBook& enrich_book() const = 0;
  virtual bool is_fetching_metadata(const Id& item) const = 0;
  // The asset files of the items that exist, for a drag that leaves the window.
  virtual std::vector<std::filesystem::path> files_of_items(const std::vector<Id>& ids) const = 0;

  // ---- services ----
  virtual ImageLru& image_lru() const = 0;
  // Where the card's picture comes from now.
  virtual enrich::CardImage card_image(const Item& item) const = 0;
};

}  // namespace tessarine::app
