/*
 * Turns a request for library items into a SheetJob, the description of a sheet to draw.
 * build_sheet_job looks up the ids, lays the items out as justified rows or at the canvas
 * positions the request gives, and then fills in title and subtitle. Both layouts get their cards
 * from sheet_card_for_item, which chooses the card type from the item's kind, thumbnail and asset.
 */
#include "tessarine/export/sheet_builder.hpp"

#include <cmath>
#include <limits>

#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/layout/display_aspect.hpp"
#include "tessarine/layout/justified_rows.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine::exporting {

namespace {

namespace fs = std::filesystem;

std::string shown_title(const Item& item, const SheetKindLabels& labels) {
  if (auto title = derived_title(item)) return std::move(*title);
  // The numeric value of ItemKind is the index, so the labels must be in the order of the enum.
  return labels[static_cast<size_t>(item.kind)];
}

// The thumbnail the enrichment made of a document, when it exists. Only for an asset whose name
// is one plain file name (asset_path refuses the others).
std::optional<fs::path> document_thumbnail(const fs::path& cache_dir, const Library& lib,
                                           const Item& item) {
  if (!store::asset_path(lib, item)) return std::nullopt;
  const auto name = enrich::thumb_name(item);
  if (!name) return std::nullopt;
  fs::path thumb = cache_dir / "thumbs" / (*name + ".jpg");
  std::error_code ec;
  if (!fs::exists(thumb, ec)) return std::nullopt;
  return thumb;
}

SheetJob rows_job(const Library& lib, const fs::path& cache_dir,
                  const std::vector<const Item*>& items, const SheetKindLabels& labels) {
  std::vector<float> aspects;
  aspects.reserve(items.size());
  // aspects stays parallel to items, because placed.index below is used to look the item up again.
  for (const Item* item : items) aspects.push_back(layout::display_aspect(*item));
  SheetRows rows;
  for (const layout::LayoutRow& laid :
       layout::justified_rows(aspects, kSheetRowsWidth, kSheetRowHeight, kSheetGap)) {
    SheetRow row;
    row.height = laid.height;
    for (const layout::LayoutItem& placed : laid.items) {
      row.cards.push_back({sheet_card_for_item(cache_dir, lib, *items[placed.index], labels),
                           placed.x, placed.width});
    }
    rows.rows.push_back(std::move(row));
  }
  return SheetJob{"", "", std::move(rows)};
}

SheetJob canvas_job(const Library& lib, const fs::path& cache_dir,
                    const std::vector<std::pair<Id, CanvasRect>>& rects,
                    const SheetKindLabels& labels) {
  // Values that are not numbers take no part in the bounding box (fmin and fmax skip them).
  float left = std::numeric_limits<float>::infinity(), top = left;
  // The box starts inside out, so the first real rect replaces all four edges. With x=-50, w=100
  // and x=200, w=80 it spans -50 to 280: the width is 330 and the cards land at 0 and 250.
  float right = -left, bottom = -left;
  for (const auto& [id, r] : rects) {
    left = std::fmin(left, r.x);
    top = std::fmin(top, r.y);
    right = std::fmax(right, r.x + r.w);
    bottom = std::fmax(bottom, r.y + r.h);
  }
  SheetCanvas canvas;
  for (const auto& [id, r] : rects) {
    // Rects of unknown items draw no card, though they have already counted for the box above.
    const Item* item = lib.item(id);
    if (!item) continue;
    canvas.cards.push_back(
        {sheet_card_for_item(cache_dir, lib, *item, labels), r.x - left, r.y - top, r.w, r.h});
  }
  // canvas_scale divides by the longer side, so neither may be 0. Without rects the difference is
  // -infinity, which fmax lifts to 1 as well.
  canvas.width = std::fmax(right - left, 1.0f);
  canvas.height = std::fmax(bottom - top, 1.0f);
  return SheetJob{"", "", std::move(canvas)};
}

}  // namespace

SheetCard sheet_card_for_item(const fs::path& cache_dir, const Library& lib, const Item& item,
                              const SheetKindLabels& labels) {
  switch (item.kind) {
    case ItemKind::Note:
      return SheetNoteCard{item.title, item.text};
    case ItemKind::Bookmark:
      return SheetLinkCard{shown_title(item, labels), url_host(item.url).value_or(""),
                           store::asset_path(lib, item)};
    case ItemKind::Document:
      if (auto thumb = document_thumbnail(cache_dir, lib, item)) {
        return SheetImageCard{std::move(*thumb), shown_title(item, labels)};
      }
      return SheetNoteCard{shown_title(item, labels), "PDF"};
    case ItemKind::Image:
      break;
  }
  // An image whose asset name asset_path refuses still gets an image card, with an empty path; one
  // without an asset becomes a text card.
  if (item.asset)
    return SheetImageCard{store::asset_path(lib, item).value_or(fs::path()), item.title};
  return SheetNoteCard{shown_title(item, labels), ""};
}

SheetJob build_sheet_job(const Library& lib, const fs::path& cache_dir, const SheetRequest& request,
                         const SheetKindLabels& labels) {
  std::vector<const Item*> items;
  items.reserve(request.items.size());
  for (const Id& id : request.items) {
    if (const Item* item = lib.item(id)) items.push_back(item);
  }
  SheetJob job = request.canvas ? canvas_job(lib, cache_dir, *request.canvas, labels)
                                : rows_job(lib, cache_dir, items, labels);
  job.title = request.title;
  // The count covers the requested ids that the library knows, also when the canvas rects decide
  // which cards are drawn.
  job.subtitle = request.count_text(items.size()) + " · " + request.date_text;
  return job;
}

}  // namespace tessarine::exporting
