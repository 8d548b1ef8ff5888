#pragma once
// A formatting command's replacement, split into the smallest pieces the editor can apply one by
// one. The editor's layout redraws only the line a change stays inside, but a change that spans
// more than its line (as replacing a selected line with itself between two marks does) makes it
// redraw every line shown, which in a long note costs more than the command. Marks added around
// a text, marks taken away, and line prefixes added or changed line by line each become pieces
// within one line; anything else stays one piece, trimmed of what it leaves as it was.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessarine::markdown {

struct EditPiece {
  size_t start = 0;  // UTF-16 positions in the text before the edit
  size_t end = 0;
  std::u16string_view replacement;  // a part of the replacement given
  friend bool operator==(const EditPiece&, const EditPiece&) = default;
};

// The pieces that turn `before` into `after`, in order and apart from one another, so that
// applying them from the last to the first gives `after`. No piece splits a surrogate pair. More
// than `max_pieces` pieces become one.
std::vector<EditPiece> edit_pieces(std::u16string_view before, std::u16string_view after,
                                   size_t max_pieces);

}  // namespace tessarine::markdown
