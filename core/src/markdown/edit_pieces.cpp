/*
 * Expresses the change from one text to another as small replacements, so that unchanged text is
 * left alone. Texts with equally many lines are compared line by line, others as a whole, and each
 * comparison drops the common start and end. Offsets count UTF-16 units in the old text and rise
 * from piece to piece. If there are too many pieces, they give way to a single one.
 */
#include "tessarine/markdown/edit_pieces.hpp"

#include <algorithm>

namespace tessarine::markdown {

namespace {

bool high_surrogate(char16_t c) { return c >= 0xd800 && c < 0xdc00; }
bool low_surrogate(char16_t c) { return c >= 0xdc00 && c < 0xe000; }

// One piece from `before` to `after`, trimmed of their common start and end, at `offset`.
void trimmed_piece(std::u16string_view before, std::u16string_view after, size_t offset,
                   std::vector<EditPiece>& out) {
  const size_t shorter = std::min(before.size(), after.size());
  size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  // Two different characters can share a high surrogate. Stepping back keeps the pair whole, as
  // the low surrogate test does for the tail.
  if (head > 0 && high_surrogate(before[head - 1])) --head;
  size_t tail = 0;
  // The limit keeps the tail from overlapping the head: "aa" to "aaa" has head 2 and tail 0, which
  // inserts one "a" at 2.
  while (tail < shorter - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  if (tail > 0 && low_surrogate(before[before.size() - tail])) --tail;
  if (head == before.size() && head == after.size()) return;  // unchanged
  before = before.substr(head, before.size() - head - tail);
  after = after.substr(head, after.size() - head - tail);
  offset += head;
  // Marks put around a text, or taken from around it: two pieces, one at each side.
  if (!before.empty() && !after.empty()) {
    // "word" to "**word**" finds the old text at 2, giving insertions at 0 and 4 with the word
    // untouched. The reverse deletes 0 to 2 and 6 to 8.
    if (const size_t at = after.find(before); at != std::u16string_view::npos) {
      out.push_back({offset, offset, after.substr(0, at)});
      out.push_back(
          {offset + before.size(), offset + before.size(), after.substr(at + before.size())});
      return;
    }
    if (const size_t at = before.find(after); at != std::u16string_view::npos) {
      out.push_back({offset, offset + at, {}});
      out.push_back({offset + at + after.size(), offset + before.size(), {}});
      return;
    }
  }
  out.push_back({offset, offset + before.size(), after});
}

size_t line_count(std::u16string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
}

}  // namespace

std::vector<EditPiece> edit_pieces(std::u16string_view before, std::u16string_view after,
                                   size_t max_pieces) {
  std::vector<EditPiece> out;
  if (line_count(before) == line_count(after)) {
    // Line by line: the line ends stay where they are.
    size_t from = 0;
    size_t to = 0;
    while (true) {
      const size_t from_end = std::min(before.find(u'\n', from), before.size());
      const size_t to_end = std::min(after.find(u'\n', to), after.size());
      trimmed_piece(before.substr(from, from_end - from), after.substr(to, to_end - to), from, out);
      // Equal line counts mean that both texts reach their last line in the same round, so testing
      // one is enough.
      if (from_end == before.size()) break;
      from = from_end + 1;
      to = to_end + 1;
    }
  } else {
    trimmed_piece(before, after, 0, out);
  }
  // Empty insertions are no change.
  std::erase_if(out, [](const EditPiece& p) { return p.start == p.end && p.replacement.empty(); });
  if (out.size() > max_pieces) {
    out.clear();
    trimmed_piece(before, after, 0, out);
    // The text before the first piece and after the last is common to both, so the joined
    // replacement is what lies between in the new text. For "word" to "**word**" with a limit of
    // 1, that is 0 to 4 replaced by all 8 units.
    if (out.size() > 1) {
      out = {{out.front().start, out.back().end,
              after.substr(out.front().start,
                           after.size() - (before.size() - out.back().end) - out.front().start)}};
    }
  }
  return out;
}

}  // namespace tessarine::markdown
