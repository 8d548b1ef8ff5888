#pragma once
// The bookkeeping of card pictures and enrichment: which picture a card draws, which jobs are
// queued for thumbnails, sizes, page counts and palettes, and how results reach the items.
// The window holds one EnrichBook; everything here runs on its thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "tessarine/enrich/colour_backlog.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/query/item_index.hpp"

namespace tessarine::enrich {

struct EnrichJob {
  std::string thumb_name;
  std::filesystem::path source;
  std::filesystem::path thumb_path;
  Id item_id;
  bool want_size = false;
  bool want_thumbnail = false;
  bool want_palette = false;
};

struct EnrichResult {
  EnrichJob job;
  std::optional<std::pair<uint32_t, uint32_t>> size;
  std::optional<uint32_t> pages;
  std::optional<std::vector<std::string>> colors;
  bool thumbnail_written = false;
};

// What a card draws: a file, a placeholder while its thumbnail is made, or nothing.
struct CardImage {
  enum class Kind { Show, Pending, None } kind = Kind::None;
  std::filesystem::path path;  // for Show
  static CardImage show(std::filesystem::path p) { return {Kind::Show, std::move(p)}; }
  static CardImage pending() { return {Kind::Pending, {}}; }
  static CardImage none() { return {}; }
};

struct EnrichBook {
  std::filesystem::path thumbs_dir;  // the cache folder's "thumbs"
  std::vector<EnrichJob> queue;
  uint64_t runs = 0;
  std::optional<uint64_t> scanned_rev;
  uint64_t colour_backlog = 0;
  std::unordered_set<std::string> thumbs_known;
  std::unordered_set<std::string> thumbs_in_flight;
  std::unordered_set<std::string> thumbs_failed;
  std::unordered_set<std::string> palettes_requested;
  ColourBacklog backlog;  // follows the window's item index

  // Notes that the palette of `item`, whose file is named `name`, was asked for.
  void ask_palette(const std::string& name, const Id& item) {
    palettes_requested.insert(name);
    backlog.asked(item);
  }

  std::filesystem::path thumb_path(const std::string& name) const {
    return thumbs_dir / (name + ".jpg");
  }
};

// The asset file's stem (the name without its last extension; ".x" is all stem).
std::optional<std::string> thumb_name(const Item& item);

// Names of existing thumbnails: entries of `thumbs_dir` ending in exactly ".jpg".
std::unordered_set<std::string> list_known_thumbnails(const std::filesystem::path& thumbs_dir);

bool needs_palette(const EnrichBook& book, const Item& item);

// `source` is the item's asset path (none when it has none). May queue one job.
CardImage card_image_source(EnrichBook& book, const Item& item,
                            const std::optional<std::filesystem::path>& source);
// The same picture, queuing nothing: a thumbnail not made yet reads as pending.
CardImage card_image_now(const EnrichBook& book, const Item& item,
                         const std::optional<std::filesystem::path>& source);

// Items whose palette was never asked for, in the order of `shown` first, then the library's:
// at most 24 picks and the total count, looking at every item.
BacklogScan scan_colour_backlog(const EnrichBook& book, const Library& library,
                                const std::vector<Id>& shown);

// What one render's enrichment step decided: a run of `threads` over `jobs`, or nothing.
struct EnrichRunStart {
  std::vector<EnrichJob> jobs;
  int threads = 0;
};
// The enrichment step of a render: queued jobs first (4 threads), else the colour backlog
// (2 threads). `asset_path` gives an item's source file.
template <typename AssetPathFn>
std::optional<EnrichRunStart> start_enrich_run(EnrichBook& book, const Library& library,
                                               uint64_t revision, const std::vector<Id>& shown,
                                               AssetPathFn asset_path);
// The same with the book's backlog following `index` (synced with `library`): the scan costs
// what changed since the last one, not the library.
template <typename AssetPathFn>
std::optional<EnrichRunStart> start_enrich_run(EnrichBook& book, const Library& library,
                                               const query::ItemIndex& index, uint64_t revision,
                                               const std::vector<Id>& shown,
                                               AssetPathFn asset_path);

// Applies the results to the bookkeeping sets; the item updates are the caller's (they are
// saved through the store). Returns the item updates to make, in order: size, pages, colours.
struct EnrichUpdate {
  Id item_id;
  std::optional<std::pair<uint32_t, uint32_t>> size;
  std::optional<uint32_t> pages;
  std::optional<std::vector<std::string>> colors;
};
// `run_ended` is false for the results a run hands over while it still goes on: the run then
// still counts as in progress.
std::vector<EnrichUpdate> settle_enrich_results(EnrichBook& book,
                                                const std::vector<EnrichResult>& results,
                                                bool run_ended = true);

// Applies one update to a copy of the item; false when nothing would change.
bool apply_enrich_update(Item& item, const EnrichUpdate& update);

// ---- template implementation ----
namespace detail {
template <typename ScanFn, typename AssetPathFn>
std::optional<EnrichRunStart> start_enrich_run_with(EnrichBook& book, const Library& library,
                                                    uint64_t revision, ScanFn scan_backlog,
                                                    AssetPathFn asset_path) {
  auto take_queue = [&](int threads) {
    EnrichRunStart start{std::move(book.queue), threads};
    book.queue.clear();
    ++book.runs;
    return start;
  };
  if (!book.queue.empty() || book.runs > 0) {
    if (!book.queue.empty()) return take_queue(4);
    return std::nullopt;
  }
  if (book.scanned_rev == revision) return std::nullopt;
  BacklogScan scan = scan_backlog();
  book.colour_backlog = scan.count;
  if (scan.picks.empty()) {
    book.scanned_rev = revision;
    return std::nullopt;
  }
  for (const Id& id : scan.picks) {
    const Item* item = library.item(id);
    if (!item) continue;
    card_image_source(book, *item, asset_path(*item));
    // A picture whose thumbnail failed gets no job; counting it as asked for lets it leave the
    // backlog instead of being picked (and keeping the scan busy) on every repaint.
    if (auto name = thumb_name(*item)) book.ask_palette(*name, item->id);
  }
  if (!book.queue.empty()) return take_queue(2);
  return std::nullopt;
}
}  // namespace detail

template <typename AssetPathFn>
std::optional<EnrichRunStart> start_enrich_run(EnrichBook& book, const Library& library,
                                               uint64_t revision, const std::vector<Id>& shown,
                                               AssetPathFn asset_path) {
  return detail::start_enrich_run_with(
      book, library, revision, [&] { return scan_colour_backlog(book, library, shown); },
      asset_path);
}

template <typename AssetPathFn>
std::optional<EnrichRunStart> start_enrich_run(EnrichBook& book, const Library& library,
                                               const query::ItemIndex& index, uint64_t revision,
                                               const std::vector<Id>& shown,
                                               AssetPathFn asset_path) {
  return detail::start_enrich_run_with(
      book, library, revision,
      [&] { return book.backlog.scan(book.palettes_requested, index, shown); }, asset_path);
}

}  // namespace tessarine::enrich
