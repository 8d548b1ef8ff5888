#pragma once
// The start-up snapshot: a copy of a library as it was last known, with the stamp of every
// board and item file the copy came from, written to and read from the cache folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/base/leftovers.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/model/snapshot_records.hpp"
#include "tessarine/library/store/atomic_write.hpp"

namespace tessarine::snapshot {

// The records of the library whose files have a recorded stamp; the others are left out, so
// that a reopen reads their files. Copies no record.
Snapshot build_snapshot(const Library& library);

// The compact text of "library-snapshot.json"; fails when the root is not valid UTF-8.
Result<std::string> snapshot_json(const Snapshot& snapshot);
// The same text handed to `put` in parts of about a thousand records, so that the whole is never
// held at once; the first error `put` returns ends it and is given back.
Status put_snapshot_json(const Snapshot& snapshot, const store::PieceSink& put);
// Builds, encodes and writes "library-snapshot.json" into the cache folder atomically, streamed
// into the file as it is encoded.
// Failures are logged as warnings ("encoding snapshot: ...", "saving snapshot: ...").
void write_snapshot(const Library& library, const std::filesystem::path& cache_dir);

// The file's text read strictly; any fault anywhere is an error.
Result<Snapshot> parse_snapshot(std::string_view text);
// The snapshot of the cache folder; none when it is missing or unusable. Nothing is logged.
// With `leftovers`, the file's text read is put there instead of being freed here.
std::optional<Snapshot> load_snapshot(const std::filesystem::path& cache_dir,
                                      Leftovers* leftovers = nullptr);

// The library as the snapshot knew it, when the snapshot belongs to `folder` and the folder's
// "library.json" reads with a format this program understands. Only "library.json" is read.
// A record is taken only when its path is the one its ids give, so a record never lands under
// another file's name.
// Records are moved out of the snapshot given.
std::optional<Library> library_from_snapshot(Snapshot snapshot,
                                             const std::filesystem::path& folder);

// The same in two steps, so that the first can run before the folder is known: the records put
// into the maps of a library (whose root is the snapshot's), then that library, when it
// belongs to `folder` as above.
struct PreparedSnapshot {
  Library library;
};
// With `leftovers`, what remains of the snapshot given (its paths, its emptied lists) is put
// there instead of being freed here.
PreparedSnapshot prepare_snapshot(Snapshot snapshot, Leftovers* leftovers = nullptr);
std::optional<Library> library_from_snapshot(PreparedSnapshot prepared,
                                             const std::filesystem::path& folder);

}  // namespace tessarine::snapshot
