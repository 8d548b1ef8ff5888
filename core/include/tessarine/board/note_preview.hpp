#pragma once
// What a note's card shows: a title (the note's own, else its leading Markdown heading) and a
// short plain body with the Markdown marks taken out.

#include <optional>
#include <string>

#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

struct NotePreview {
  std::optional<std::string> title;  // shown when not empty
  std::string body;                  // at most 600 characters and "…"
  bool empty_note = false;           // no body, and neither title nor text were ever written
};

NotePreview note_preview(const Item& note);

// How many body lines fit on a note card of the given height: (height - 60) / 18, at least 1.
int note_body_lines(float card_height);

}  // namespace tessarine::board
