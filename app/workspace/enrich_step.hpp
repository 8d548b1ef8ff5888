#pragma once
// The work a frame of the main window starts on its own: the enrichment runs for what the cards
// of the frame found missing (or, when all is quiet, a batch of the colour backlog), the pending
// one-shot notices, and the imports of files opened from outside.

#include <QObject>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "tessarine/enrich/enrich_book.hpp"

namespace tessarine::app {

class EnrichmentState;
class Workspace;

// Answers the workspace's requests for link metadata and screenshots with the link previews,
// and installs the watch that starts the jobs cards queued while painting. Call right after
// the workspace is made, before anything asks for link work.
void install_work_while_drawing(Workspace& ws);

// Runs on the main thread after every refresh of the window, once the cards of the frame had
// their chance to queue jobs. Starts nothing twice: each job is taken from the queue exactly once.
void start_work_while_drawing(Workspace& ws);

// Stores outcomes of a run on the items (saved, without an undo step) and moves the thumbnail
// names out of flight; the last batch of a run also lowers the count of runs in progress.
// Results are taken a few at a time, each turn of the event loop stopping once its share of
// time is spent (after at least one), so that the saves never hold the window for long.
void apply_enrich_results(Workspace& ws, std::vector<enrich::EnrichResult> results,
                          bool run_ended = true);

// Results that arrived and wait for their turn on the main thread, oldest first.
class EnrichResultsQueue final : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kTurnBudget{8};

  // Results are settled in `state` and stored in the workspace's library.
  EnrichResultsQueue(Workspace* ws, EnrichmentState& state);
  void add(std::vector<enrich::EnrichResult> results, bool run_ended);
  bool empty() const { return pending_.empty(); }

 private:
  struct Pending {
    std::optional<enrich::EnrichResult> result;  // none: only the end of a run
    bool ends_run = false;
  };
  void apply_some();

  Workspace* ws_;
  EnrichmentState& state_;
  std::deque<Pending> pending_;
  bool scheduled_ = false;
};

}  // namespace tessarine::app
