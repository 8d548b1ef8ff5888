#pragma once
// Drags across the window's edge. Incoming: whatever a drag carries becomes file paths; files
// pass as they are, picture data, links and plain text first become one file of the drop
// folder. Outgoing: item files dragged out of the window reach other programs as file URLs.

#include <QMimeData>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tessarine/base/error.hpp"

class QWidget;

namespace tessarine::platform {

// Local files of the drag, in its order.
struct DropFiles {
  std::vector<std::filesystem::path> paths;
};
// Content that becomes one drop file with this extension.
struct DropData {
  std::string extension;  // "png", "jpg", "tiff", "tessarine-url" or "tessarine-text"
  std::string content;
};
using DropPayload = std::variant<std::monostate, DropFiles, DropData>;

// What the drag offers, first that applies: local file URLs; PNG, JPEG or TIFF data (at least
// one byte); any other picture the drag can give as an image, as PNG; a link ("text/x-moz-url",
// "_NETSCAPE_URL", an http(s) "text/uri-list") as "{address}\n{title}", both trimmed; plain text
// that is not blank, untrimmed. Nothing else (HTML alone, blank text) is usable.
DropPayload drop_payload(const QMimeData& mime);

// True when the drag can become paths (dragEnter accepts it then).
bool drop_accepts(const QMimeData& mime);

// The paths the drop adds: the files themselves, or the one new file of the drop folder.
// Fails when the drag carries nothing usable or the drop file cannot be written. Adding the
// paths removes the drop file again.
Result<std::vector<std::filesystem::path>> materialize_drop(const QMimeData& mime);
Result<std::vector<std::filesystem::path>> materialize_drop(DropPayload payload);

// One drag over a drop target, from entering to its drop. What it carries is read when it
// enters: another program gives its data reliably only while the drag runs, and by the time of
// the drop it may no longer answer. The drop-folder file is written only when the drag is
// dropped, so a drag that merely passes over the window leaves no file behind.
class IncomingDrag {
 public:
  // Reads the drag; gives whether it can become paths.
  bool enter(const QMimeData& mime);
  bool usable() const { return !std::holds_alternative<std::monostate>(payload_); }
  // The drag left without a drop.
  void leave() { payload_ = std::monostate{}; }
  // The paths of the drop, from what the drag carried when it entered (read now when it never
  // entered this target).
  Result<std::vector<std::filesystem::path>> drop(const QMimeData& mime);

 private:
  DropPayload payload_;
};

struct OutgoingDragItem {
  std::filesystem::path path;
  bool is_folder = false;
};

// The data of an outgoing drag: one file URL per item, in order; a path holding a NUL byte is
// left out with a warning.
QMimeData* outgoing_drag_mime(const std::vector<OutgoingDragItem>& items);

// Starts a drag of the files out of `source`, offering a copy. Gives whether a drag started
// (false for no items or no usable path). Returns when the drag has ended.
bool start_external_drag(QWidget* source, const std::vector<OutgoingDragItem>& items);

}  // namespace tessarine::platform
