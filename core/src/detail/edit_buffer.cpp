/*
 * Tracks unsaved typing in the detail view against an item that may change elsewhere. Loading
 * records both the item's texts and what the inputs showed; comparing with these tells the user's
 * edits from outside changes. A save is planned from that comparison and then confirmed with
 * saved(), while untouched inputs can follow the item through to_follow() and followed().
 */
#include "tessarine/detail/edit_buffer.hpp"

#include <algorithm>

namespace tessarine::detail {

namespace {

// A member pointer lets the const and non-const text_of share one mapping.
std::string DetailEdits::*member(TextField field) {
  switch (field) {
    case TextField::Title:
      return &DetailEdits::title;
    case TextField::Link:
      return &DetailEdits::link;
    case TextField::Description:
      return &DetailEdits::description;
    case TextField::Notes:
      break;
  }
  return &DetailEdits::notes;
}

// A typed text as the item would store it.
std::string stored_form(TextField field, const std::string& typed) {
  switch (field) {
    case TextField::Title:
      return stored_title(typed);
    case TextField::Link:
      return stored_link(typed);
    default:
      return typed;
  }
}

}  // namespace

std::string& text_of(DetailEdits& edits, TextField field) { return edits.*member(field); }
const std::string& text_of(const DetailEdits& edits, TextField field) {
  return edits.*member(field);
}

void EditBuffer::load(const DetailEdits& item, const DetailEdits& inputs,
                      std::optional<Stamp> stamp) {
  loaded_from_ = item;
  baseline_ = inputs;
  stamp_ = stamp;
  // With nothing unsaved, the next edit starts a new longest wait.
  first_unsaved_.reset();
}

EditBuffer::Clock::time_point EditBuffer::edited(Clock::time_point now) {
  if (!first_unsaved_) first_unsaved_ = now;
  // Each edit pushes the save back by kPause, but not past kLongestWait after the first unsaved
  // one, so steady typing still gets saved.
  return std::min(now + kPause, *first_unsaved_ + kLongestWait);
}

SavePlan EditBuffer::plan(const DetailEdits& current, const DetailEdits& typed) const {
  SavePlan plan;
  plan.write.item_id = typed.item_id;
  for (TextField field : kTextFields) {
    const std::string& mine = text_of(typed, field);
    const std::string& theirs = text_of(current, field);
    // An input still equal to its baseline was not edited, so the write carries the item's current
    // text and cannot undo a change made elsewhere.
    if (mine == text_of(baseline_, field)) {
      text_of(plan.write, field) = theirs;
      continue;
    }
    text_of(plan.write, field) = mine;
    // Changed here and there since loading, and not to the same text.
    if (theirs != text_of(loaded_from_, field) && stored_form(field, mine) != theirs)
      plan.keep_other_version = true;
  }
  return plan;
}

void EditBuffer::saved(const DetailEdits& typed, const DetailEdits& stored,
                       std::optional<Stamp> stamp) {
  // The inputs typed in now show what the item holds; the others still show what they were
  // loaded from, and follow the item when it differs.
  for (TextField field : kTextFields) {
    // This has to run before baseline_ is replaced, since the old baseline tells which inputs were
    // typed in.
    if (text_of(typed, field) != text_of(baseline_, field))
      text_of(loaded_from_, field) = text_of(stored, field);
  }
  baseline_ = typed;
  stamp_ = stamp;
  first_unsaved_.reset();
}

std::vector<TextField> EditBuffer::to_follow(const DetailEdits& current,
                                             const DetailEdits& typed) const {
  std::vector<TextField> fields;
  for (TextField field : kTextFields) {
    // An edited input is left alone even if the item changed; plan() handles that conflict.
    if (text_of(typed, field) != text_of(baseline_, field)) continue;  // the user's
    if (text_of(current, field) != text_of(loaded_from_, field)) fields.push_back(field);
  }
  return fields;
}

void EditBuffer::followed(TextField field, const std::string& value, const std::string& shown) {
  // Both sides are updated because the shown text may differ from the item's; otherwise the input
  // would look edited or be followed again.
  text_of(loaded_from_, field) = value;
  text_of(baseline_, field) = shown;
}

// Keeps the caret beside the same text after a replacement, using the common start and end of both
// strings. From "abcd" to "abXcd" the prefix and suffix are both 2, so caret 3 becomes 5 - (4 - 3)
// = 4. A caret inside the replaced part goes to the end of the new text.
size_t follow_caret(std::u16string_view before, std::u16string_view after, size_t at) {
  at = std::min(at, before.size());
  const size_t shorter = std::min(before.size(), after.size());
  size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  // The suffix may not reach into the prefix, or repeated characters would be counted twice.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  if (at <= prefix) return at;
  if (at >= before.size() - suffix) return after.size() - (before.size() - at);
  return after.size() - suffix;
}

std::string note_text_of(const DetailEdits& typed) {
  std::string text;
  for (const std::string* part : {&typed.link, &typed.description, &typed.notes}) {
    if (part->empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += *part;
  }
  return text;
}

}  // namespace tessarine::detail
