#pragma once
// Where the records of a snapshot's text lie, so that they can be read on several threads. The
// text is scanned in consecutive byte ranges at once: a first scan of each range counts its
// string delimiters and the nesting they leave outside strings under both guesses of whether
// the range starts inside a string; from those the true state at each range's start follows,
// and a second scan of each range notes where the elements of the records' lists begin, are
// separated and end. Only the few bytes at the top of the text are then walked in order.
//
// The cut is a hint to the reader, never trusted: a text is accepted only when every record
// and the rest of the text read strictly. A quote is a string's edge when an even number of
// backslashes stands before it; for any valid JSON text that is exactly where its strings lie.
// The result does not depend on the number of ranges.

#include <cstddef>
#include <string_view>
#include <vector>

#include "tessarine/base/parallel.hpp"

namespace tessarine::snapshot {

struct RecordSpan {
  size_t begin = 0;   // the record's first byte
  size_t end = 0;     // one past its last byte, white space before a separator left out
  bool item = false;  // in the list "items" (else "boards")
  friend bool operator==(const RecordSpan&, const RecordSpan&) = default;
};

// The elements of the lists "boards" and "items" (the keys as written, unescaped; or the
// second and third element of a top-level array), found in `parts` ranges scanned at once.
std::vector<RecordSpan> find_records(std::string_view text, size_t parts);
// The same with the ranges' edges given: where each range after the first begins, ascending.
// The ranges' threads are started by `start` when one is given (parallel_for's).
std::vector<RecordSpan> find_records_in_ranges(std::string_view text, std::vector<size_t> edges,
                                               const ThreadStart* start = nullptr);

}  // namespace tessarine::snapshot
