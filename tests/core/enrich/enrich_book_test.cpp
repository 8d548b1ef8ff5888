/*
 * Checks the bookkeeping around thumbnails, sizes and palettes, which all passes through one
 * EnrichBook. Drawing a card reads the book and may queue a job; a run gathers jobs, and settling
 * its results moves names from in flight to known or failed and yields updates to apply to items.
 * A new run starts only after the last one is settled, so the tests call start and settle in turn.
 */
#include "tessarine/enrich/enrich_book.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

namespace {

Item picture(const std::string& file, const std::string& mime, uint64_t bytes, uint32_t w = 100,
             uint32_t h = 100) {
  Item item = Item::create(Id::random(), ItemKind::Image);
  item.asset = Asset{file, mime, w, h, bytes, {}, 0, false};
  return item;
}

const std::filesystem::path kSource = "/lib/boards/b/assets/x.png";

}  // namespace

TEST(CardImageSource, FollowsTheDecisionTable) {
  using K = enrich::CardImage::Kind;
  // Each row sets what the book knows of the picture and gives the answer expected. A missing size
  // outweighs a known thumbnail: the card waits and a job is queued to measure it. A small picture
  // without a size is shown from its source if its thumbnail failed, whereas a large one shows
  // nothing.
  struct Case {
    const char* what;
    uint32_t width;  // 0 = size missing
    bool known, small, failed;
    K answer;
    bool shows_thumb;
    bool queues_thumbnail;
  } cases[] = {
      {"sized, known thumbnail", 100, true, false, false, K::Show, true, false},
      {"sized, small picture", 100, false, true, false, K::Show, false, false},
      {"sized, large, failed", 100, false, false, true, K::None, false, false},
      {"sized, large, not tried", 100, false, false, false, K::Pending, false, true},
      {"unsized, small, failed", 0, false, true, true, K::Show, false, false},
      {"unsized, large, failed", 0, false, false, true, K::None, false, false},
      {"unsized, known thumbnail still measured", 0, true, true, false, K::Pending, false, true},
  };
  for (const auto& c : cases) {
    enrich::EnrichBook book;
    book.thumbs_dir = "/cache/thumbs";
    // The two sizes sit on either side of the limit: 149999 bytes still counts as small, 150000 as
    // large.
    Item item = picture("x.png", "image/png", c.small ? 149999 : 150000, c.width);
    item.asset->colors = {"FF0000"};  // no palette wanted: only the thumbnail decision shows
    if (c.known) book.thumbs_known.insert("x");
    if (c.failed) book.thumbs_failed.insert("x");
    // What the card draws now reads the same and asks for nothing.
    const enrich::CardImage now = enrich::card_image_now(book, item, kSource);
    // This has to be checked before card_image_source runs, since that call may fill the queue.
    EXPECT_TRUE(book.queue.empty() && book.thumbs_in_flight.empty()) << c.what;
    enrich::CardImage answer = enrich::card_image_source(book, item, kSource);
    EXPECT_EQ(answer.kind, c.answer) << c.what;
    EXPECT_EQ(now.kind, answer.kind) << c.what;
    EXPECT_EQ(now.path, answer.path) << c.what;
    if (answer.kind == K::Show) {
      EXPECT_EQ(answer.path, c.shows_thumb ? book.thumb_path("x") : kSource) << c.what;
    }
    EXPECT_EQ(book.queue.size(), c.queues_thumbnail ? 1u : 0u) << c.what;
    if (c.queues_thumbnail) {
      EXPECT_TRUE(book.queue[0].want_thumbnail);
      EXPECT_EQ(book.queue[0].want_size, c.width == 0) << c.what;
    }
  }
}

TEST(CardImageSource, DisplayableIsExactAndJobsAreQueuedOnce) {
  enrich::EnrichBook book;
  EXPECT_EQ(
      enrich::card_image_source(book, picture("a.svg", "image/svg+xml", 5'000'000), kSource).kind,
      enrich::CardImage::Kind::Show);
  // At 1000 bytes this would be shown directly if its type were accepted; the capitals in
  // image/JPEG are enough to make it wait for a thumbnail.
  EXPECT_EQ(enrich::card_image_source(book, picture("b.jpg", "image/JPEG", 1000), kSource).kind,
            enrich::CardImage::Kind::Pending);
  // Drops the job queued for b.jpg, so that the count below is of c.png alone.
  book.queue.clear();

  Item big = picture("c.png", "image/png", 10'000'000);
  EXPECT_EQ(enrich::card_image_source(book, big, kSource).kind, enrich::CardImage::Kind::Pending);
  EXPECT_EQ(enrich::card_image_source(book, big, kSource).kind, enrich::CardImage::Kind::Pending);
  ASSERT_EQ(book.queue.size(), 1u) << "a second card asking for the same thumbnail queues nothing";
  // The thumbnail job takes the palette along, after which the picture no longer reports that it
  // needs one.
  EXPECT_TRUE(book.queue[0].want_palette);
  EXPECT_FALSE(enrich::needs_palette(book, big));

  Item no_asset = Item::create(Id::random(), ItemKind::Note);
  EXPECT_EQ(enrich::card_image_source(book, no_asset, std::nullopt).kind,
            enrich::CardImage::Kind::None);
}

TEST(EnrichRun, BacklogGoesInBatchesAndFailedThumbnailsLeaveIt) {
  Library lib;
  enrich::EnrichBook book;
  std::vector<Id> ids;
  for (int i = 0; i < 30; ++i) {
    Item item = picture("p" + std::to_string(i) + ".png", "image/png", 1000);
    ids.push_back(item.id);
    lib.items.emplace(item.id, item);
  }
  // Large, without a size or colours, and its thumbnail has already failed. It is counted in the
  // first backlog, 30 + 1 = 31, but must not keep later runs going.
  Item stuck = picture("stuck.png", "image/png", 10'000'000, 0);
  book.thumbs_failed.insert("stuck");
  lib.items.emplace(stuck.id, stuck);

  auto path_of = [](const Item&) { return std::optional<std::filesystem::path>(kSource); };
  // The last two added are the ones on show, so creation order alone would not put ids[29] at the
  // front.
  std::vector<Id> shown = {ids[29], ids[28]};
  auto run = enrich::start_enrich_run(book, lib, 1, shown, path_of);
  ASSERT_TRUE(run);
  EXPECT_EQ(book.colour_backlog, 31u);
  EXPECT_EQ(run->threads, 2);
  EXPECT_EQ(run->jobs.front().item_id, ids[29]) << "shown items first";

  EXPECT_FALSE(enrich::start_enrich_run(book, lib, 1, shown, path_of))
      << "waits while a run is active";
  // Settling ends the run even without results. The pictures it asked for stay asked for, so the
  // next run goes on with the rest.
  enrich::settle_enrich_results(book, {});
  auto next = enrich::start_enrich_run(book, lib, 1, shown, path_of);
  ASSERT_TRUE(next);
  // At most 7 open means that the first run took at least 24 of the 31.
  EXPECT_LE(book.colour_backlog, 7u);
  enrich::settle_enrich_results(book, {});
  EXPECT_FALSE(enrich::start_enrich_run(book, lib, 1, shown, path_of));
  EXPECT_EQ(book.colour_backlog, 0u)
      << "the picture whose thumbnail failed does not hold the backlog open";
  EXPECT_EQ(book.scanned_rev, 1u);
}

TEST(EnrichRun, SettlingMovesNamesAndYieldsUpdates) {
  enrich::EnrichBook book;
  // Set by hand in place of a started run: settling must bring the count back to 0 and take both
  // names out of flight.
  book.runs = 1;
  book.thumbs_in_flight = {"a", "b"};
  enrich::EnrichJob a{"a", "/s/a.png", "/t/a.jpg", Id::random(), true, true, false};
  enrich::EnrichJob b{"b", "/s/b.pdf", "/t/b.jpg", Id::random(), true, true, false};
  auto updates = enrich::settle_enrich_results(
      book, {enrich::EnrichResult{a, std::pair<uint32_t, uint32_t>{30, 40}, {}, {}, true},
             enrich::EnrichResult{b, {}, 1u, {}, false}});
  EXPECT_EQ(book.runs, 0u);
  EXPECT_TRUE(book.thumbs_known.count("a"));
  EXPECT_TRUE(book.thumbs_failed.count("b"));
  EXPECT_TRUE(book.thumbs_in_flight.empty());
  // The job whose thumbnail failed yields an update too, so a failure does not discard the rest of
  // its result.
  ASSERT_EQ(updates.size(), 2u);

  // This item has an id of its own, not the job's, and the update still applies: pairing updates
  // with items is up to the caller.
  Item item = picture("a.png", "image/png", 10);
  EXPECT_TRUE(enrich::apply_enrich_update(item, updates[0]));
  EXPECT_EQ(item.asset->width, 30u);
  // The false result tells the caller that the item is as it was, here because it already holds 30
  // by 40.
  EXPECT_FALSE(enrich::apply_enrich_update(item, updates[0])) << "equal values change nothing";
}

// The size a thumbnail measured replaces a recorded one that differs (a photo recorded before
// its orientation was read), also when the job was not asked for the size; jobs that made no
// thumbnail measure nothing.
TEST(EnrichRun, AThumbnailCorrectsTheRecordedSize) {
  using Size = std::pair<uint32_t, uint32_t>;
  struct Case {
    const char* what;
    bool want_size, want_thumbnail, written;
    std::optional<Size> measured;
    uint32_t width, height;  // of the item afterwards, recorded as 1200 x 800
  } cases[] = {
      {"thumbnail of a sized picture", false, true, true, Size{800, 1200}, 800, 1200},
      {"thumbnail of an unsized picture", true, true, true, Size{800, 1200}, 800, 1200},
      {"thumbnail agreeing with the record", false, true, true, Size{1200, 800}, 1200, 800},
      {"failed thumbnail", false, true, false, std::nullopt, 1200, 800},
      {"palette only", false, false, false, Size{800, 1200}, 1200, 800},
  };
  for (const Case& c : cases) {
    enrich::EnrichBook book;
    // The last flag asks for a palette in each row, so the job with neither size nor thumbnail
    // wanted still has work to do.
    enrich::EnrichJob job{"a",         "/s/a.jpg",       "/t/a.jpg", Id::random(),
                          c.want_size, c.want_thumbnail, true};
    auto updates = enrich::settle_enrich_results(
        book, {enrich::EnrichResult{job, c.measured, {}, {}, c.written}});
    Item item = picture("a.jpg", "image/jpeg", 10);
    // Recorded before the update is applied, in place of the 100 by 100 that picture() sets.
    item.asset->width = 1200;
    item.asset->height = 800;
    // Written as a loop so that a result with nothing to store may also yield no update; the row
    // then expects the recorded size.
    for (const auto& u : updates) enrich::apply_enrich_update(item, u);
    EXPECT_EQ(item.asset->width, c.width) << c.what;
    EXPECT_EQ(item.asset->height, c.height) << c.what;
  }
}

TEST(ThumbName, IsTheStemOfTheAssetFile) {
  // Only the last extension is cut, so a.b.png gives a.b. A leading dot does not begin an
  // extension, and an empty file name gives no name at all rather than an empty one.
  struct Case {
    const char* file;
    std::optional<std::string> name;
  } cases[] = {{"abc.jpg", "abc"},
               {"a.b.png", "a.b"},
               {".hidden", ".hidden"},
               {"plain", "plain"},
               {"", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(enrich::thumb_name(picture(c.file, "image/png", 1)), c.name) << c.file;
}
