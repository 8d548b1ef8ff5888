#pragma once
// The clipboard: the program's clipboard content to and from the system's. Plain text may
// carry a metadata text of the program's own; it travels in two private entries beside the
// text ("app-text-hash", "app-metadata") and comes back only while the text is still the one it
// was written with, so text replaced by another program never returns stale metadata.

#include <QClipboard>
#include <QMimeData>
#include <optional>

#include "tessarine/clipboard/clipboard_content.hpp"

namespace tessarine::platform {

inline constexpr const char* kTextHashType = "app-text-hash";
inline constexpr const char* kMetadataType = "app-metadata";

// The media type a picture of this format is written under and looked for.
const char* clipboard_image_type(clipboard::ClipboardImageFormat format);

// The system data for `content`: empty for no entries; one text with its private entries when
// it has metadata; one picture; file URLs first with the further texts and pictures beside
// them (no metadata then); else all texts joined with the first metadata.
QMimeData* clipboard_mime(const clipboard::ClipboardContent& content);

// The content of the system data: file paths (with the text beside them, no picture), else the
// text (metadata only when its hash matches) and the first picture in format order; nothing
// when there is neither.
std::optional<clipboard::ClipboardContent> clipboard_content(const QMimeData& mime);

// The general clipboard.
std::optional<clipboard::ClipboardContent> read_from_clipboard();
void write_to_clipboard(const clipboard::ClipboardContent& content);
// The find buffer, where the desktop has one; otherwise reading gives nothing and writing is
// dropped.
std::optional<clipboard::ClipboardContent> read_from_find_pasteboard();
void write_to_find_pasteboard(const clipboard::ClipboardContent& content);

}  // namespace tessarine::platform
