/*
 * Returns the cached picture when its file already exists, and otherwise has make_thumbnail write
 * it, turning a failure into an empty result.
 */
#include "detail/doc_preview_job.hpp"

#include <QFileInfo>

#include "enrich/thumbnail.hpp"
#include "tessarine/detail/doc_preview_file.hpp"

namespace tessarine::app {

std::optional<QString> make_doc_preview(const QString& preview, const QString& document) {
  if (QFileInfo::exists(preview)) return preview;
  if (!make_thumbnail(document, preview, detail::kDocPreviewMaxSide)) return std::nullopt;
  return preview;
}

}  // namespace tessarine::app
