#pragma once
// The undo history of one library: the undo and redo stacks, and `step`, the one way the
// application changes the library as an undoable edit. A step takes the before-image, runs the
// change (which writes its files), places new canvas items, records what differs as one entry
// and tells its observers; undo and redo apply entries back to the library.
//
// The stacks are private; observers follow the history through its signals. The history never
// shows anything itself: its owner turns `failed` into a notice and `changed` into the
// library-changed pass.

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/board/rounding.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/undo/undo.hpp"

namespace tessarine::app {

// The opened item and the detail revision its edits were made in: consecutive steps with the
// same key are one entry.
using MergeKey = std::pair<Id, uint64_t>;

struct StepOptions {
  // Merges the step into the newest entry when that one carries the same key.
  std::optional<MergeKey> merge_key;
  // Where the files of a drop were let go on the shown canvas (canvas units): the new cards
  // are placed there.
  std::optional<Point> drop_point;

  static StepOptions merging(MergeKey key) {
    StepOptions options;
    options.merge_key = std::move(key);
    return options;
  }
  static StepOptions dropped_at(std::optional<Point> point) {
    StepOptions options;
    options.drop_point = point;
    return options;
  }
};

class History : public QObject {
  Q_OBJECT
 public:
  static constexpr size_t kLimit = 100;

  // Gives a place to the shown canvas board's items that have none, at the drop point if any.
  using Placement = std::function<void(std::optional<Point> drop_point)>;

  // `library` is the one the steps change; it must outlive the history (it may be replaced
  // whole by assignment).
  explicit History(Library& library, QObject* parent = nullptr);

  void set_placement(Placement placement) { placement_ = std::move(placement); }

  // One undoable edit: before-image, `change`, placement of new canvas items, one entry under
  // `label` (none when nothing changed), `changed`, and `failed` when `change` failed. What
  // changed before a failure is still recorded. Gives the change's outcome.
  Status step(std::string label, const std::function<Status()>& change, StepOptions options = {});

  // Records the difference between `before` and the library as one entry (or merges it into
  // the newest one by its key). Writes nothing; only `recorded` follows.
  void record_change(std::string label, const undo::LibraryContents& before,
                     std::optional<MergeKey> merge_key = std::nullopt);

  // Applies the newest entry in its direction and moves it to the other stack; `applied`
  // follows, then `failed` when a record could not be written. False when the stack is empty.
  bool undo();
  bool redo();

  void clear();

  const std::vector<undo::UndoEntry>& undo_stack() const { return undo_; }  // oldest first
  const std::vector<undo::UndoEntry>& redo_stack() const { return redo_; }  // oldest first

 signals:
  // A change was recorded under `label`, as a new entry or merged into the newest.
  void recorded(const std::string& label);
  // A step changed the library (also when it recorded nothing).
  void changed();
  // An entry was applied to the library in `direction`.
  void applied(tessarine::undo::UndoDirection direction, const std::string& label);
  // A step's change, or the writing of an undo or redo, failed.
  void failed(const tessarine::Error& error);

 private:
  bool apply_top(undo::UndoDirection direction);

  Library& library_;
  Placement placement_;
  std::vector<undo::UndoEntry> undo_;
  std::vector<undo::UndoEntry> redo_;
};

}  // namespace tessarine::app
