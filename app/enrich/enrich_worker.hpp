#pragma once
// The background body of an enrichment run: `threads` workers share one job list and make
// thumbnails, count PDF pages and read palettes. Results come back in the order jobs finished.

#include <chrono>
#include <functional>
#include <vector>

#include "tessarine/enrich/enrich_book.hpp"

class QThreadPool;

namespace tessarine::app {

// The pool enrichment runs start on. A run holds its thread while it waits for its workers, and
// the workers' picture scaling waits for parts queued on Qt's shared pool: on a pool of their
// own, runs in numbers never hold the threads those parts need. Runs past its size wait their
// turn.
QThreadPool& enrichment_pool();

std::vector<enrich::EnrichResult> run_workers(std::vector<enrich::EnrichJob> jobs, int threads);

// The same run, handing its results over while it goes on, so that a long run shows its first
// pictures early: `deliver` runs on the calling thread with the results finished since the last
// call (in the order they finished), at most once per `interval` while workers are busy, and a
// last time, with `last` set, once all have ended.
using EnrichDelivery = std::function<void(std::vector<enrich::EnrichResult> results, bool last)>;
void run_workers_in_batches(std::vector<enrich::EnrichJob> jobs, int threads,
                            std::chrono::milliseconds interval, const EnrichDelivery& deliver);

// One job, as a worker does it.
enrich::EnrichResult run_enrich_job(const enrich::EnrichJob& job);

}  // namespace tessarine::app
