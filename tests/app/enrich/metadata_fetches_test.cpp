/*
 * Runs link fetches against a local HTTP server to check how many run at once, which thread gets
 * the results, and what happens when the receiver or the pool goes away. start() only queues work,
 * and callbacks arrive while the event loop turns, so the tests turn it before they read their
 * counters.
 */
#include "enrich/metadata_fetches.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/local_http_server.hpp"

using namespace tessarine;
using namespace tessarine::app;
using tessarine::testing::Connection;
using tessarine::testing::http_response;
using tessarine::testing::LocalHttpServer;
using tessarine::testing::SeenRequest;

namespace {

// Removes the proxy variables from the whole test process, in both spellings, so that requests go
// straight to the local server.
metadata::HttpSettings direct() {
  for (const char* name :
       {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    ::unsetenv(name);
  }
  return {};
}

// Runs the event loop until `done` holds or the limit passes.
void wait_until(const std::function<bool()>& done, int limit_ms = 60'000) {
  // Passing the limit is not reported: the caller has to check its condition again afterwards.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit_ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

}  // namespace

TEST(MetadataFetches, ManyLinksShareABoundedPoolAndTheWindowStaysResponsive) {
  std::atomic<int> running{0}, most{0};
  LocalHttpServer server([&](const SeenRequest& r, Connection& c) {
    int now = ++running;
    // Raises `most` to `now` without a lock. A failed exchange loads the current peak into `seen`,
    // so the loop ends once `now` is stored or another thread has set a peak at least as high.
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    // The short stay makes parallel requests overlap, or the peak would say little about the
    // bound.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --running;  // before answering: the client cannot start its next fetch before this
    c.send(http_response(200, "Content-Type: text/html\r\n", "<title>" + r.target + "</title>"));
  });
  MetadataFetches fetches(MetadataFetches::kParallelFetches, direct());
  QObject window;
  const int links = 1'000;
  int finished = 0, failed = 0, ticks = 0;
  const auto main_thread = std::this_thread::get_id();
  for (int i = 0; i < links; ++i) {
    fetches.start(server.url("/l" + std::to_string(i)), &window,
                  [&, i](Result<metadata::LinkMetadata> r) {
                    EXPECT_EQ(std::this_thread::get_id(), main_thread);
                    if (!r.ok() || r->title != "/l" + std::to_string(i)) {
                      ++failed;
                      ADD_FAILURE() << (r.ok() ? r->title : r.error().message());
                    }
                    ++finished;
                  });
  }
  EXPECT_EQ(finished, 0);  // nothing ran inside the calls
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(10);
  wait_until([&] { return finished == links; });
  EXPECT_EQ(finished, links);
  EXPECT_EQ(failed, 0);
  EXPECT_LE(most.load(), MetadataFetches::kParallelFetches);
  EXPECT_GT(ticks, 5);  // the event loop kept turning meanwhile
}

TEST(MetadataFetches, ResultsForAGoneReceiverAreDropped) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    c.send(http_response(200, "Content-Type: text/html\r\n", "<title>x</title>"));
  });
  MetadataFetches fetches(2, direct());
  auto window = std::make_unique<QObject>();
  bool called = false;
  fetches.start(server.url("/a"), window.get(),
                [&](Result<metadata::LinkMetadata>) { called = true; });
  // The receiver goes before the event loop has turned once, so no callback can have run yet.
  window.reset();
  wait_until([&] { return server.requests().size() == 1; });
  // The server has seen the request, but its answer may still be on the way. Turning the loop for
  // 300 ms more gives a wrong callback time to show itself.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(called);
}

TEST(MetadataFetches, ClosingStopsRunningFetchesAtOnce) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    // The body has no stated length and never ends, so the fetch cannot finish by itself. send()
    // fails once the client has closed, which ends the server's loop.
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<head>")) return;
    while (c.send(" ")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  QObject window;
  bool called = false;
  auto fetches = std::make_unique<MetadataFetches>(2, direct());
  for (int i = 0; i < 10; ++i) {
    fetches->start(server.url("/endless"), &window,
                   [&](Result<metadata::LinkMetadata>) { called = true; });
  }
  // Both places in the pool must be taken before it is destroyed, or the test would not cover
  // running fetches.
  wait_until([&] { return server.requests().size() == 2; });
  QElapsedTimer clock;
  clock.start();
  fetches.reset();
  EXPECT_LT(clock.elapsed(), 5'000);  // far below the 12 s a fetch may take
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
  EXPECT_EQ(server.requests().size(), 2u);  // the waiting eight never started
}
