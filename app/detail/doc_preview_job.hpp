#pragma once
// The job that makes a document's large preview picture: the first page as a JPEG of at most
// 2400 pixels on its longer side, written once into the cache folder and reused as it is by
// every later opening. Runs off the main thread; touches only the file system.

#include <QString>
#include <optional>

namespace tessarine::app {

// The preview file when it exists or could be made; none when the document cannot be read or
// the file cannot be written (the error is of no use to the view, which keeps its loader).
std::optional<QString> make_doc_preview(const QString& preview, const QString& document);

}  // namespace tessarine::app
