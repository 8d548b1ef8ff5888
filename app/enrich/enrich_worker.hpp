#pragma once
// The background body of an enrichment run: `threads` workers share one job list and make
// thumbnails, count PDF pages and read palettes. Results come back in the order jobs finished.

#include <vector>

#include "tessarine/enrich/enrich_book.hpp"

namespace tessarine {

std::vector<EnrichResult> run_workers(std::vector<EnrichJob> jobs, int threads);

// One job, as a worker does it.
EnrichResult run_enrich_job(const EnrichJob& job);

}  // namespace tessarine
