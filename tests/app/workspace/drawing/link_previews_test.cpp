// Links that fill themselves in: metadata fetched from a server of the test's own, pictures
// stored as assets, page screenshots queued one at a time, and nothing at all while offline.

#include "workspace/link_previews.hpp"

#include <QBuffer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>

#include "drawing_fixture.hpp"
#include "main_window/build_main_window.hpp"
#include "store/app_dirs.hpp"
#include "store/library_location.hpp"
#include "support/local_http_server.hpp"
#include "tessarine/detail/detail_edits.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;
using tessarine::testing::Connection;
using tessarine::testing::http_response;
using tessarine::testing::LocalHttpServer;
using tessarine::testing::SeenRequest;

namespace {

// Draws a plain 40 by 30 picture in memory and returns it as the bytes of an image file. The
// format is a name Qt's image writers know, here "PNG" or "JPEG". The bytes can contain zeros, so
// callers must go by the string's length and not treat it as C text.
std::string encoded(const char* format, QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

void serve_html(Connection& c, const std::string& html) {
  c.send(http_response(200, "Content-Type: text/html; charset=utf-8\r\n", html));
}

// Screenshots the test finishes itself, in the order it chooses.
struct FakeCamera {
  // One screenshot that was asked for and not yet ended. The callback is kept here, so the
  // screenshot counts as running until the test calls finish().
  struct Shot {
    std::string address;
    PageSnapshotJpeg done;
  };
  // Holds only the unfinished screenshots, so its size tells how many run at once. The list of
  // taken addresses is never shortened and keeps the whole order.
  std::deque<Shot> shots;
  std::vector<std::string> taken;  // every address photographed, in order

  void install(Workspace& ws) {
    // The lambda keeps a pointer to this camera, so the camera must live for as long as the
    // workspace may still ask it for a picture. Installing another camera replaces it.
    ws.link_previews().photograph = [this](const QString& address, const QString&, const Id&,
                                           QObject*, PageSnapshotJpeg done) {
      taken.push_back(address.toStdString());
      shots.push_back({address.toStdString(), std::move(done)});
    };
  }
  // Ends the running screenshot with a JPEG (or none).
  void finish(bool with_picture = true) {
    // A fatal assertion returns from this method alone. The calling test carries on with its next
    // line, so tests still check the outcome themselves.
    ASSERT_FALSE(shots.empty());
    // The shot leaves the queue before its callback runs, because the callback can start the next
    // screenshot at once and so push to the same queue from inside done().
    Shot shot = std::move(shots.front());
    shots.pop_front();
    std::optional<QByteArray> jpeg;
    if (with_picture) jpeg = QByteArray::fromStdString(encoded("JPEG", Qt::green));
    shot.done(std::move(jpeg));
  }
};

// Metadata fetches the test answers itself, in the order it chooses.
struct FakeFetcher {
  struct Fetch {
    std::string address;
    std::function<void(Result<metadata::LinkMetadata>)> done;
  };
  // Fetches not yet answered, oldest first. answer() removes its entry, so addresses() lists what
  // is still under way and an empty vector means that nothing waits.
  std::vector<Fetch> fetches;

  void install(Workspace& ws) {
    ws.link_previews().fetch = [this](std::string address, QObject*,
                                      std::function<void(Result<metadata::LinkMetadata>)> done) {
      fetches.push_back({std::move(address), std::move(done)});
    };
  }
  std::vector<std::string> addresses() const {
    std::vector<std::string> all;
    for (const Fetch& f : fetches) all.push_back(f.address);
    return all;
  }
  // Answers the fetch of `address` with a page of that title, with a picture or without.
  void answer(const std::string& address, const std::string& title, bool with_picture) {
    // Takes the oldest waiting fetch of that address. An address nobody asked for fails the check
    // below instead of being passed over.
    auto at = std::find_if(fetches.begin(), fetches.end(),
                           [&](const Fetch& f) { return f.address == address; });
    ASSERT_NE(at, fetches.end()) << address;
    // Moved out and erased before the callback is called: the callback may start another fetch,
    // and growing the vector would leave the iterator and any reference into it dangling.
    Fetch fetch = std::move(*at);
    fetches.erase(at);
    metadata::LinkMetadata found;
    found.url = address;
    found.title = title;
    // Derived from the title so that a test can tell which answer filled the brief: "New page"
    // gives "New page described".
    found.description = title + " described";
    if (with_picture) {
      const std::string bytes = encoded("PNG", Qt::blue);
      found.image = std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    fetch.done(std::move(found));
  }
};

// Link tests run against a server on this machine or against fakes, so the environment has to be
// the same wherever they run. The offline switch is cleared both before and after each test,
// because one test sets it and the variable belongs to the whole process.
class LinkTest : public DrawingTest {
 protected:
  void SetUp() override {
    ::unsetenv("TESSARINE_OFFLINE");
    // A proxy set in the developer's shell could catch the requests meant for the local server.
    // Both spellings are removed, since environment names are case-sensitive.
    for (const char* name :
         {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
      ::unsetenv(name);
    }
    // Called after the variables are cleared, since this is where the workspace is opened.
    DrawingTest::SetUp();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    ::unsetenv("TESSARINE_OFFLINE");
  }

  // Adds a bookmark without a picture straight to the library; the tests then ask for its metadata
  // or screenshot themselves. An empty title or brief is one a fetch may fill, and a given one
  // counts as typed by the user.
  Id link(const std::string& url, const std::string& title = "", const std::string& brief = "") {
    Item item = Item::create(b, ItemKind::Bookmark);
    item.url = url;
    item.title = title;
    item.brief = brief;
    Result<Id> id = edits::add_item(lib(), std::move(item), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }

  // Looks the link up afresh on each call, so a check made after a fetch reads the current record.
  // The link must exist; a test that purges one asks lib().item() for the null pointer instead.
  const Item& item(const Id& id) { return *lib().item(id); }

  size_t count(const std::vector<ToastRecord>& records, ToastKind kind, const std::string& text) {
    return std::count_if(records.begin(), records.end(),
                         [&](const ToastRecord& r) { return r.kind == kind && r.message == text; });
  }
};

// Made on first use, once the application object exists.
const std::string& png() {
  // A local static is initialised once, by whichever call comes first, even if calls arrive from
  // several threads. Later calls return the same bytes.
  static const std::string bytes = encoded("PNG", Qt::red);
  return bytes;
}

// Follows a fetch through to the saved record. The og:title wins over the title element, "&amp;"
// is decoded, runs of spaces in the description shrink to one, and the picture's relative address
// is resolved against the page.
TEST_F(LinkTest, ALinkGetsTitleDescriptionAndPictureAndTypedTextIsKept) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    // The comma with void() makes the returned expression void whatever send() returns, which
    // matches the lambda's other path that ends without a value.
    if (r.target == "/picture.png")
      return c.send(http_response(200, "Content-Type: image/png\r\n", png())), void();
    serve_html(c,
               "<html><head><title>Fallback</title>"
               "<meta property=\"og:title\" content=\"Tom &amp; Jerry\">"
               "<meta name=\"description\" content=\"  A   cartoon  \">"
               "<meta property=\"og:image\" content=\"/picture.png\"></head><body></body></html>");
  });
  Id plain = link(server.url("/page"));
  // Its title is empty but its brief is not, so the two fields must be judged separately: the
  // title is filled in and the brief stays.
  Id typed = link(server.url("/typed"), "", "my own words");
  // Emptied here so that an entry found on the undo stack later could only come from the fetch.
  ws->clear_history();
  emit ws->metadata_wanted({plain, typed});
  EXPECT_TRUE(is_fetching_metadata(*ws, plain));

  // The link stays in flight until its picture is stored too, which is why the asset can be
  // checked right after this wait.
  ASSERT_TRUE(eventually([&] { return ws->enrichment().metadata_in_flight().empty(); }, 15'000));
  EXPECT_EQ(item(plain).title, "Tom & Jerry");
  EXPECT_EQ(item(plain).brief, "A cartoon");
  ASSERT_TRUE(item(plain).asset);
  EXPECT_EQ(item(plain).asset->mime, "image/png");
  EXPECT_FALSE(item(plain).asset->screenshot);
  EXPECT_EQ(item(typed).title, "Tom & Jerry");
  EXPECT_EQ(item(typed).brief, "my own words");
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_TRUE(ws->enrichment().snapshot_queue().empty());
  EXPECT_FALSE(ws->enrichment().snapshot_running());

  Result<Library> reread = Library::open(root());
  ASSERT_TRUE(reread);
  EXPECT_EQ(*reread->item(plain), item(plain));
}

TEST_F(LinkTest, OfflineNothingIsFetchedOrPhotographed) {
  size_t requests = 0;
  LocalHttpServer server([&](const SeenRequest&, Connection& c) {
    ++requests;
    serve_html(c, "<title>t</title>");
  });
  FakeCamera camera;
  camera.install(*ws);
  // One link lacks a title and the other only a picture, so both the fetches and the screenshots
  // would have something to do if the workspace were online.
  Id untitled = link(server.url("/a"));
  Id titled = link(server.url("/b"), "titled");
  ::setenv("TESSARINE_OFFLINE", "", 1);  // present, even empty

  ws->purge_expired_trash();  // the start-up fetches and screenshots
  refresh_metadata(*ws, untitled);
  request_page_snapshot(*ws, titled);
  // That nothing happens can only be seen by giving it time: a request sent by mistake would reach
  // the server within this wait.
  QTest::qWait(300);

  EXPECT_EQ(requests, 0u);
  EXPECT_TRUE(camera.taken.empty());
  EXPECT_TRUE(ws->enrichment().metadata_in_flight().empty());
  EXPECT_TRUE(ws->enrichment().snapshot_queue().empty());
  EXPECT_TRUE(ws->enrichment().metadata_refresh_requested().contains(untitled))
      << "the request is still recorded";
  EXPECT_TRUE(toasts().empty());
}

TEST_F(LinkTest, APageWithoutPictureGetsAScreenshotAndARequestedRefreshSaysSoOnce) {
  LocalHttpServer server(
      [](const SeenRequest&, Connection& c) { serve_html(c, "<title>No picture here</title>"); });
  FakeCamera camera;
  camera.install(*ws);
  Id id = link(server.url("/plain"));
  refresh_metadata(*ws, id);
  refresh_metadata(*ws, id);  // still running: nothing more starts

  // The camera is called after the page's title is stored, so waiting for the first photograph is
  // enough to check the title.
  ASSERT_TRUE(eventually([&] { return camera.taken.size() == size_t(1); }, 15'000));
  EXPECT_EQ(item(id).title, "No picture here");
  EXPECT_TRUE(is_fetching_metadata(*ws, id))
      << "the card shows the link loading while it is photographed";
  // The callback runs inside finish(), so the picture is in place on the next line without waiting
  // for the event loop.
  camera.finish();
  ASSERT_TRUE(item(id).asset);
  EXPECT_TRUE(item(id).asset->screenshot);
  EXPECT_EQ(item(id).asset->mime, "image/jpeg");
  EXPECT_FALSE(is_fetching_metadata(*ws, id));
  EXPECT_EQ(server.requests().size(), 1u);

  // Each refresh is another chance to show the notice again. The count below must stay at one.
  for (int i = 0; i < 3; ++i) {
    ws->notify();
    QTest::qWait(20);
  }
  EXPECT_EQ(
      count(toasts(), ToastKind::Info, "This page has no preview image, so the screenshot stays."),
      1u);
}

// The first link queued starts at once and the others wait. The second call for a is ignored, and
// the request moves c ahead of b, so the order is a, c, b. Only c was requested, hence the single
// notice. The addresses are never opened, as the fake camera just records them.
TEST_F(LinkTest, ScreenshotsRunOneAtATimeOncePerLinkAndARequestGoesFirst) {
  FakeCamera camera;
  camera.install(*ws);
  Id a = link("http://127.0.0.1:9/a", "a");
  Id b2 = link("http://127.0.0.1:9/b", "b");
  Id c = link("http://127.0.0.1:9/c", "c");
  queue_page_snapshot(*ws, a);
  queue_page_snapshot(*ws, b2);
  queue_page_snapshot(*ws, c);
  queue_page_snapshot(*ws, a);  // queued once per launch
  request_page_snapshot(*ws, c);
  ASSERT_EQ(camera.shots.size(), 1u);
  // Three calls in a row work without running the event loop because each callback starts the next
  // screenshot before it returns. Otherwise the second call would find the queue empty.
  camera.finish();
  camera.finish();
  camera.finish();
  EXPECT_TRUE(camera.shots.empty());
  EXPECT_EQ(camera.taken, (std::vector<std::string>{"http://127.0.0.1:9/a", "http://127.0.0.1:9/c",
                                                    "http://127.0.0.1:9/b"}));
  EXPECT_EQ(count(toasts(), ToastKind::Info, "Taking a screenshot of the page…"), 1u);
}

TEST_F(LinkTest, AnAutomaticScreenshotNeverReplacesAPictureARequestedOneDoes) {
  FakeCamera camera;
  camera.install(*ws);
  Id id = link("http://127.0.0.1:9/p", "p");
  ASSERT_TRUE(edits::set_item_asset_file(
      lib(), id, store::AssetBytes{std::vector<uint8_t>(png().begin(), png().end()), "png"}));
  // A copy of the name, not a reference, because the screenshot replaces the record it is read
  // from.
  const std::string first_file = item(id).asset->file.str();
  queue_page_snapshot(*ws, id);
  EXPECT_TRUE(camera.taken.empty()) << "a link with a picture is not photographed automatically";
  request_page_snapshot(*ws, id);
  camera.finish();
  ASSERT_TRUE(item(id).asset);
  EXPECT_NE(item(id).asset->file, first_file);
  EXPECT_TRUE(item(id).asset->screenshot);
}

TEST_F(LinkTest, AFailedRequestedScreenshotShowsItsNoticeOnceAnAutomaticOneNone) {
  // The real camera: addresses that are not web pages give no picture, without a web view.
  Id requested = link("javascript:alert(1)", "asked for");
  Id automatic = link("file:///etc/passwd", "queued");
  request_page_snapshot(*ws, requested);
  ASSERT_TRUE(eventually([&] { return !ws->enrichment().snapshot_running(); }, 10'000));
  // Queued only after the requested one has ended. Both fail, so the single error notice counted
  // below shows that the automatic failure stays silent.
  queue_page_snapshot(*ws, automatic);
  ASSERT_TRUE(eventually([&] { return !ws->enrichment().snapshot_running(); }, 10'000));
  for (int i = 0; i < 5; ++i) {
    ws->notify();
    QTest::qWait(20);
  }
  const auto shown = toasts();
  EXPECT_EQ(count(shown, ToastKind::Info, "Taking a screenshot of the page…"), 1u);
  EXPECT_EQ(count(shown, ToastKind::Error, "Could not take a screenshot of that page."), 1u);
  EXPECT_FALSE(item(requested).asset);
  EXPECT_FALSE(item(automatic).asset);
  EXPECT_TRUE(ws->enrichment().metadata_in_flight().empty());
}

// A link edited while its old address is still being fetched or photographed: the new address
// is fetched at once, and whatever the old one brings back later is dropped, in either order of
// arrival.
TEST_F(LinkTest, ALinkEditedWhileItsOldAddressIsFetchedTakesOnlyTheNewAddresssResult) {
  // The four cases pair both orders of arrival with an old page that has a picture or has none. A
  // picture could be stored by mistake, and a missing one could send the camera to the old page.
  struct Case {
    const char* name;
    bool old_answers_first;
    bool old_has_picture;
  };
  for (const Case c : {Case{"old first, with picture", true, true},
                       Case{"old first, without picture", true, false},
                       Case{"old last, with picture", false, true},
                       Case{"old last, without picture", false, false}}) {
    SCOPED_TRACE(c.name);
    // Every round installs new fakes and makes its own link in the same workspace. A round must
    // end with nothing fetched or photographed, because callbacks left over would belong to fakes
    // that are gone.
    FakeFetcher fetcher;
    fetcher.install(*ws);
    FakeCamera camera;
    camera.install(*ws);
    const std::string old_address = "http://127.0.0.1:9/old";
    const std::string new_address = "http://127.0.0.1:9/new";
    Id id = link(old_address);
    emit ws->metadata_wanted({id});
    ASSERT_EQ(fetcher.addresses(), std::vector<std::string>{old_address});

    // Starts from the link's present texts, so the address is the only thing the save changes.
    detail::DetailEdits edits = detail::item_texts(item(id));
    edits.link = new_address;
    ASSERT_TRUE(ws->save_item_edits(edits));
    ASSERT_EQ(fetcher.addresses(), (std::vector<std::string>{old_address, new_address}))
        << "the changed link is fetched while the old address still is";
    // Both addresses are under way by now, so asking again must not add a third fetch.
    emit ws->metadata_wanted({id});
    EXPECT_EQ(fetcher.fetches.size(), 2u) << "one fetch per address";

    if (c.old_answers_first) {
      // The link's title is still empty here, so the old answer is not held back by typed text. It
      // has to be dropped because its address is no longer the link's.
      fetcher.answer(old_address, "Old page", c.old_has_picture);
      EXPECT_TRUE(is_fetching_metadata(*ws, id)) << "the new address is still on its way";
      EXPECT_TRUE(item(id).title.empty());
      EXPECT_FALSE(item(id).asset);
      EXPECT_TRUE(camera.taken.empty()) << "the old page is not photographed either";
    }
    // Answered without a picture, so that the screenshot step follows and the camera shows which
    // address it was sent to.
    fetcher.answer(new_address, "New page", false);
    EXPECT_EQ(item(id).url, new_address);
    EXPECT_EQ(item(id).title, "New page");
    EXPECT_EQ(item(id).brief, "New page described");
    EXPECT_FALSE(item(id).asset);
    EXPECT_EQ(camera.taken, std::vector<std::string>{new_address})
        << "the new address, which has no picture, is photographed";
    EXPECT_TRUE(is_fetching_metadata(*ws, id)) << "while it is photographed";
    camera.finish();
    ASSERT_TRUE(item(id).asset);
    EXPECT_TRUE(item(id).asset->screenshot);
    EXPECT_FALSE(is_fetching_metadata(*ws, id))
        << "a fetch of the old address still under way is not the link's";

    // The late answer finds a link that already has a title and a screenshot. In the case with a
    // picture, storing it would clear the screenshot flag checked below.
    if (!c.old_answers_first) fetcher.answer(old_address, "Old page", c.old_has_picture);
    EXPECT_EQ(item(id).title, "New page");
    EXPECT_EQ(item(id).brief, "New page described");
    ASSERT_TRUE(item(id).asset);
    EXPECT_TRUE(item(id).asset->screenshot) << "the old page's picture did not replace it";
    EXPECT_EQ(camera.taken, std::vector<std::string>{new_address});
    // A dropped answer must still take its own entry out of the fetches in flight, or the old
    // address would count as loading for good.
    EXPECT_TRUE(ws->enrichment().metadata_in_flight().empty());
    EXPECT_TRUE(fetcher.fetches.empty());
  }
}

TEST_F(LinkTest, AScreenshotOfALinksOldAddressIsDroppedAndTheNewAddressIsPhotographed) {
  FakeFetcher fetcher;
  fetcher.install(*ws);
  FakeCamera camera;
  camera.install(*ws);
  const std::string old_address = "http://127.0.0.1:9/old";
  const std::string new_address = "http://127.0.0.1:9/new";
  Id id = link(old_address, "titled");
  // With nothing else running, the screenshot of the old address starts at once and is still
  // unfinished when the link is edited.
  queue_page_snapshot(*ws, id);
  ASSERT_EQ(camera.taken, std::vector<std::string>{old_address});

  detail::DetailEdits edits = detail::item_texts(item(id));
  edits.link = new_address;
  ASSERT_TRUE(ws->save_item_edits(edits));
  ASSERT_EQ(fetcher.addresses(), std::vector<std::string>{new_address})
      << "fetched although the old address is being photographed";
  // The page has no picture, so the new address needs a screenshot, but it has to wait for the one
  // that is running.
  fetcher.answer(new_address, "ignored: the link has its title", false);
  EXPECT_EQ(camera.shots.size(), 1u) << "one screenshot at a time";

  // This one call does two things: the old picture is dropped because the address has changed, and
  // the screenshot of the new address starts before the call returns.
  camera.finish();  // the old page's picture
  EXPECT_FALSE(item(id).asset);
  EXPECT_EQ(camera.taken, (std::vector<std::string>{old_address, new_address}))
      << "the new address is queued although the link was photographed once before";
  camera.finish();
  ASSERT_TRUE(item(id).asset);
  EXPECT_TRUE(item(id).asset->screenshot);
  EXPECT_FALSE(is_fetching_metadata(*ws, id));
}

TEST_F(LinkTest, AFailedFetchIsLoggedAndChangesNothing) {
  fixture::LogCapture log;
  LocalHttpServer server(
      [](const SeenRequest&, Connection& c) { c.send(http_response(500, "", "")); });
  Id id = link(server.url("/broken"));
  // A copy, since a reference would follow the record and the comparison below could not show a
  // change.
  const Item before = item(id);
  fetch_metadata(*ws, {id});
  ASSERT_TRUE(eventually([&] { return ws->enrichment().metadata_in_flight().empty(); }, 15'000));
  EXPECT_EQ(item(id), before);
  EXPECT_TRUE(ws->enrichment().snapshot_queue().empty());
  // Only the beginning of the log line is compared: rfind() with position 0 matches at the start
  // or not at all. The reason for the failure that follows is left open.
  const std::string expected =
      "INFO Tessarine::workspace: metadata for " + id.str() + ": fetching " + server.url("/broken");
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                          [&](const std::string& line) { return line.rfind(expected, 0) == 0; }));
}

TEST_F(LinkTest, AFetchForALinkPurgedMeanwhileBringsNothingBack) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/p.png") {
      c.send(http_response(200, "Content-Type: image/png\r\n", png()));
      return;
    }
    // The delay keeps the fetch under way while the test purges the link, so the answer arrives
    // for a link that no longer exists.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    serve_html(c, "<title>gone</title><meta property=\"og:image\" content=\"/p.png\">");
  });
  Id id = link(server.url("/slow"));
  fetch_metadata(*ws, {id});
  edits::purge_item(lib(), id);
  ASSERT_TRUE(eventually([&] { return ws->enrichment().metadata_in_flight().empty(); }, 15'000));
  EXPECT_EQ(lib().item(id), nullptr);
  EXPECT_FALSE(fs::exists(store::item_path(root(), b, id))) << "no record file written again";
  EXPECT_TRUE(ws->enrichment().snapshot_queue().empty());
  EXPECT_FALSE(ws->enrichment().snapshot_running());
}

TEST_F(LinkTest, AFetchThatEndsAfterTheWindowClosedIsDropped) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    // The answer is held for 300 ms and the test waits 800 ms after closing the window, so it
    // arrives when the workspace is already gone. The folder is then read again to show that no
    // title was written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    serve_html(c, "<title>late</title>");
  });
  Id id = link(server.url("/slow"));
  fetch_metadata(*ws, {id});
  window.reset();
  QTest::qWait(800);
  Result<Library> reread = Library::open(root());
  ASSERT_TRUE(reread);
  EXPECT_TRUE(reread->item(id)->title.empty());
}

}  // namespace

namespace {

// The links still waiting when the window is built are fetched without anything else happening.
TEST(StartUp, LinksWaitingForTheirMetadataAreFetchedOnceTheWindowIsBuilt) {
  // This test uses no fixture, so it has to make sure itself that the application object exists
  // before any window is built.
  qt_app();
  test::TempDir home;
  ::setenv("TESSARINE_HOME", home.path().c_str(), 1);
  ::unsetenv("TESSARINE_OFFLINE");
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/p.png") {
      c.send(http_response(200, "Content-Type: image/png\r\n", png()));
      return;
    }
    serve_html(c, "<title>Waiting link</title><meta property=\"og:image\" content=\"/p.png\">");
  });
  Id link_id;
  {
    // The library is filled in a scope of its own, so this object is gone before the window opens
    // the same folder and has to read the link from disk.
    Result<Library> lib = Library::open(default_library_folder(app_dirs().data));
    ASSERT_TRUE(lib);
    Id board = *edits::create_board(*lib, "links");
    Item item = Item::create(board, ItemKind::Bookmark);
    item.url = server.url("/page");
    link_id = *edits::add_item(*lib, std::move(item), std::nullopt);
  }
  auto window = std::make_unique<QMainWindow>();
  QPointer<Workspace> ws =
      build_main_window(window.get(), nullptr, std::chrono::steady_clock::now());
  ASSERT_TRUE(ws);
  EXPECT_TRUE(eventually(
      [&] {
        // The title and the picture must both be there, as the title alone would not show that the
        // picture was fetched. The null check lets the wait go on if the link cannot be found yet.
        const Item* item = ws->library().item(link_id);
        return item && item->title == "Waiting link" && item->asset;
      },
      15'000));
  // The window is closed while the home folder, its variable and the server still exist, so
  // nothing the workspace does on closing meets a missing one.
  window.reset();
  ::unsetenv("TESSARINE_HOME");
}

}  // namespace
