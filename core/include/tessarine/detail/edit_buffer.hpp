#pragma once
// The one owner of an opened item's unsaved edits: the item's texts the inputs were loaded from
// and the stamp of the item's file then, what the inputs held at that moment (the baseline),
// and when the first edit not saved yet was made. It answers what a save writes and whether the
// version now on disk clashes with what was typed (then that version is to be kept as a copy),
// which inputs follow the item when it changes elsewhere, and when typing is due to be saved:
// a pause after the last change, but never later than a fixed time after the first unsaved
// one, however steady the typing.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/detail/detail_edits.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::detail {

enum class TextField { Title, Link, Description, Notes };
inline constexpr TextField kTextFields[] = {TextField::Title, TextField::Link,
                                            TextField::Description, TextField::Notes};

std::string& text_of(DetailEdits& edits, TextField field);
const std::string& text_of(const DetailEdits& edits, TextField field);

// What a save writes.
struct SavePlan {
  // The texts the item is to hold: each typed text, and the item's own value of the others.
  DetailEdits write;
  // The item holds another version than the one the inputs were loaded from, and a text typed
  // here differs from that version's: writing would lose it, so it is kept as a copy first.
  bool keep_other_version = false;
};

class EditBuffer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kPause{450};
  static constexpr std::chrono::milliseconds kLongestWait{2000};

  // The inputs were set to the item's texts `item` and now hold `inputs` (which may differ from
  // them, e.g. in line ends); `stamp` is the stamp of the item's file they came from.
  void load(const DetailEdits& item, const DetailEdits& inputs, std::optional<Stamp> stamp);

  const DetailEdits& baseline() const { return baseline_; }
  const DetailEdits& loaded_from() const { return loaded_from_; }
  const std::optional<Stamp>& stamp() const { return stamp_; }
  bool unsaved(const DetailEdits& typed) const { return typed != baseline_; }

  // An edit was made at `now`: the moment its save is due.
  Clock::time_point edited(Clock::time_point now);
  // A save failed at `now`: the next try is due within the longest wait from now.
  void save_failed(Clock::time_point now) { first_unsaved_ = now; }
  // The inputs hold the baseline again (typed and taken back): the next edit waits anew.
  void unchanged() { first_unsaved_.reset(); }

  // What saving `typed` writes over the item as it is now (`current`).
  SavePlan plan(const DetailEdits& current, const DetailEdits& typed) const;
  // `typed` was saved: the item then held `stored`, in a file of `stamp`.
  void saved(const DetailEdits& typed, const DetailEdits& stored, std::optional<Stamp> stamp);

  // The item now holds `current`: the inputs that take its value (nothing typed in them, and
  // the item's value changed since they were loaded).
  std::vector<TextField> to_follow(const DetailEdits& current, const DetailEdits& typed) const;
  // The input of `field` took the item's value `value` and shows `shown`.
  void followed(TextField field, const std::string& value, const std::string& shown);
  // The inputs hold nothing unsaved and show the item's texts from the file of `stamp`.
  void caught_up(std::optional<Stamp> stamp) { stamp_ = stamp; }

 private:
  DetailEdits loaded_from_;
  DetailEdits baseline_;
  std::optional<Stamp> stamp_;
  std::optional<Clock::time_point> first_unsaved_;
};

// Where a caret at `at` in `before` stands in `after`: before the changed stretch it keeps its
// offset, after it the same distance from the end, inside it at the end of the new stretch.
// Offsets count UTF-16 code units, as the text inputs do.
size_t follow_caret(std::u16string_view before, std::u16string_view after, size_t at);

// The text of a new note that keeps what was typed into an item of any kind: the link, the
// description and the notes, those that are not empty, a blank line apart.
std::string note_text_of(const DetailEdits& typed);

}  // namespace tessarine::detail
