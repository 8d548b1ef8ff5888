#pragma once
// Positions in UTF-8 text as a Qt text editor counts them: in UTF-16 code units. The note editor
// holds its text as UTF-16 while the formatting commands work on UTF-8 bytes, so every caret and
// selection crosses between the two.
//
// A valid sequence counts one unit, or two for a character beyond U+FFFF (a surrogate pair).
// Every byte of an ill-formed sequence is a character of its own and counts one unit, as Qt's
// decoder turns each such byte into one U+FFFD; text read back from an editor is always valid, so
// this only keeps outside input safe. A position inside a character (a byte offset within a
// multi-byte sequence, a UTF-16 position between the halves of a surrogate pair) is taken back to
// that character's start, and positions past the end count as the end. Combining marks are
// characters of their own: a caret between a letter and its accent stays there.

#include <cstddef>
#include <string>
#include <string_view>

namespace tessarine::text {

// `offset` (cut to the text's length) moved back to the start of the character it falls in.
size_t char_start(std::string_view utf8, size_t offset);

// The text's length in UTF-16 code units.
size_t utf16_length(std::string_view utf8);

// The UTF-16 position of a byte offset.
size_t utf16_position(std::string_view utf8, size_t byte_offset);

// The byte offset of a UTF-16 position.
size_t utf8_offset(std::string_view utf8, size_t utf16_position);

// The text in UTF-16, one U+FFFD per byte of an ill-formed sequence; its length is
// `utf16_length`. Unlike QString::fromUtf8 it keeps a leading U+FEFF.
std::u16string to_utf16(std::string_view utf8);

}  // namespace tessarine::text
