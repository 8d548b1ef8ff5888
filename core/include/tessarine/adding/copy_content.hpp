#pragma once
// What copying items puts on the clipboard: their files, one picture when a single picture is
// copied, and their texts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessarine/base/id.hpp"
#include "tessarine/clipboard/clipboard_content.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::adding {

// A picture this large or larger goes to the clipboard as its file only (less than 40 MiB).
inline constexpr uint64_t kCopyPictureMaxBytes = 41'943'039;

struct CopiedItems {
  clipboard::ClipboardContent content;  // no entries when nothing can be copied
  size_t items = 0;                     // the ids that named an item
};

// Notes give their trimmed title, two line feeds and their text (or the text alone), bookmarks
// their address, pictures and documents the path of their asset file when it exists. Entries in
// this order: all paths; the picture's bytes when exactly one path and no text was gathered and
// the first item is an image in a format the clipboard carries; all texts joined by two line
// feeds.
CopiedItems copy_content(const Library& library, const std::vector<Id>& ids);

}  // namespace tessarine::adding
