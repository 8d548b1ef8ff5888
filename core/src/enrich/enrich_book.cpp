/*
 * Decides what each item's card draws and which background jobs its thumbnail, size and palette
 * need. The shared book records thumbnails that are known, failed or in flight and palettes
 * already requested, all by thumbnail name, so work is not queued twice. Drawing a card may queue
 * a job; its result later settles the book and yields updates to apply to the items.
 */
#include "tessarine/enrich/enrich_book.hpp"

#include <system_error>

namespace tessarine::enrich {

namespace {

bool need_size(const Asset& a) {
  // A PDF also counts as unmeasured until its pages are known.
  return a.width == 0 || a.height == 0 || (a.mime == "application/pdf" && a.pages == 0);
}

bool displayable(const Asset& a) {
  if (a.mime == "image/svg+xml") return true;
  // Raster files from 150000 bytes up go through a thumbnail; SVG is drawn directly at any size.
  return a.bytes < 150000 && (a.mime == "image/jpeg" || a.mime == "image/png" ||
                              a.mime == "image/webp" || a.mime == "image/gif");
}

// What a card draws now, and the job its making needs (none when nothing is to be made).
struct CardPicture {
  CardImage image;
  std::optional<EnrichJob> job;
};

// Makes the choice without touching the book, so card_image_source can act on the job and
// card_image_now can ignore it.
CardPicture card_picture(const EnrichBook& book, const Item& item,
                         const std::optional<std::filesystem::path>& source) {
  auto name = thumb_name(item);
  if (!name || !source) return {CardImage::none(), std::nullopt};
  const Asset& asset = *item.asset;
  const bool sized = !need_size(asset);
  const bool want_palette = asset.colors.empty() && !book.palettes_requested.count(*name);
  const bool shows_directly = displayable(asset);
  const bool known = book.thumbs_known.count(*name) > 0;
  const bool failed = book.thumbs_failed.count(*name) > 0;
  const std::filesystem::path thumb = book.thumb_path(*name);
  // A thumbnail in flight is asked for once only.
  auto make_thumbnail = [&](bool want_size) -> CardPicture {
    if (book.thumbs_in_flight.count(*name)) return {CardImage::pending(), std::nullopt};
    return {CardImage::pending(),
            EnrichJob{*name, *source, thumb, item.id, want_size, true, want_palette}};
  };

  if (sized) {
    if (shows_directly || known) {
      std::optional<EnrichJob> palette;
      // The card can already be drawn, so this job asks for the palette alone.
      if (want_palette) palette = EnrichJob{*name, *source, thumb, item.id, false, false, true};
      return {CardImage::show(known ? thumb : *source), std::move(palette)};
    }
    // A failed thumbnail is not tried again.
    if (failed) return {CardImage::none(), std::nullopt};
    return make_thumbnail(false);
  }
  if (failed) return {shows_directly ? CardImage::show(*source) : CardImage::none(), std::nullopt};
  // Even a directly drawable picture, or one with a known thumbnail, waits here, because making
  // the thumbnail also supplies the missing size.
  return make_thumbnail(true);
}

}  // namespace

std::optional<std::string> thumb_name(const Item& item) {
  if (!item.asset) return std::nullopt;
  std::string stem = item.asset->file.str();
  const size_t dot = stem.rfind('.');
  // "abc.png" becomes "abc", while a name whose only dot comes first is kept whole. Items whose
  // files share a stem share their entries in the book.
  if (dot != std::string::npos && dot != 0) stem.resize(dot);
  if (stem.empty()) return std::nullopt;
  return stem;
}

std::unordered_set<std::string> list_known_thumbnails(const std::filesystem::path& thumbs_dir) {
  std::unordered_set<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(thumbs_dir, ec), end;
  // A folder that cannot be opened gives an empty set, and an error midway ends the walk with the
  // names found so far.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The length check drops a file named just ".jpg", which would give an empty name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
      names.insert(name.substr(0, name.size() - 4));
  }
  return names;
}

bool needs_palette(const EnrichBook& book, const Item& item) {
  auto name = thumb_name(item);
  return name && item.asset->colors.empty() && !book.palettes_requested.count(*name);
}

CardImage card_image_source(EnrichBook& book, const Item& item,
                            const std::optional<std::filesystem::path>& source) {
  CardPicture picture = card_picture(book, item, source);
  if (picture.job) {
    EnrichJob& job = *picture.job;
    // Marked before the job is queued, so another card with the same thumbnail name stays pending
    // without a second job.
    if (job.want_thumbnail) book.thumbs_in_flight.insert(job.thumb_name);
    if (job.want_palette) book.ask_palette(job.thumb_name, job.item_id);
    book.queue.push_back(std::move(job));
  }
  return picture.image;
}

CardImage card_image_now(const EnrichBook& book, const Item& item,
                         const std::optional<std::filesystem::path>& source) {
  return card_picture(book, item, source).image;
}

BacklogScan scan_colour_backlog(const EnrichBook& book, const Library& library,
                                const std::vector<Id>& shown) {
  BacklogScan scan;
  auto wants = [&](const Item* item) {
    return item && !item->in_trash() && needs_palette(book, *item);
  };
  std::unordered_set<Id, IdHash> picked;
  // Shown items take the picks first. They are not counted here, because the walk over the whole
  // library meets them again.
  for (const Id& id : shown) {
    if (scan.picks.size() >= ColourBacklog::kPicks) break;
    if (wants(library.item(id)) && picked.insert(id).second) scan.picks.push_back(id);
  }
  for (const auto& [id, item] : library.items) {
    if (!wants(&*item)) continue;
    // Counts each waiting item, even once the picks are full, so the count can exceed the picks.
    ++scan.count;
    if (scan.picks.size() < ColourBacklog::kPicks && picked.insert(id).second)
      scan.picks.push_back(id);
  }
  return scan;
}

std::vector<EnrichUpdate> settle_enrich_results(EnrichBook& book,
                                                const std::vector<EnrichResult>& results,
                                                bool run_ended) {
  // The guard keeps the counter from dropping below zero.
  if (run_ended && book.runs > 0) --book.runs;
  std::vector<EnrichUpdate> updates;
  for (const EnrichResult& r : results) {
    if (r.job.want_thumbnail) {
      // Taken out of flight whether or not writing succeeded; the outcome then goes to the known
      // or the failed names.
      book.thumbs_in_flight.erase(r.job.thumb_name);
      (r.thumbnail_written ? book.thumbs_known : book.thumbs_failed).insert(r.job.thumb_name);
    }
    // A thumbnail measures the picture as it is shown: a size recorded otherwise (turned by its
    // orientation, or cropped) is corrected by it once, like any result without an undo step.
    EnrichUpdate u{r.job.item_id, r.job.want_thumbnail ? r.size : std::nullopt, r.pages, r.colors};
    // A result that brought no data still settles the book but makes no update.
    if (u.size || u.pages || u.colors) updates.push_back(std::move(u));
  }
  return updates;
}

bool apply_enrich_update(Item& item, const EnrichUpdate& update) {
  if (!item.asset) return false;
  // The copy allows a comparison at the end, so the caller learns whether anything really changed;
  // equal values give false.
  Asset before = *item.asset;
  if (update.size) {
    item.asset->width = update.size->first;
    item.asset->height = update.size->second;
  }
  if (update.pages) item.asset->pages = *update.pages;
  if (update.colors) item.asset->colors = *update.colors;
  return !(before == *item.asset);
}

}  // namespace tessarine::enrich
