/*
 * Shows a document's first page and a button that opens the original. The constructor builds the
 * widgets, then calls show_item, which picks between the picture and the missing-file label, and
 * start_preview, which has the picture made in the background. Later calls of show_item refresh
 * the visibility and the button's label but do not start the job again.
 */
#include "detail/document_area.hpp"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "board/header/header_button.hpp"
#include "detail/detail_style.hpp"
#include "detail/doc_preview_job.hpp"
#include "detail/preview_picture.hpp"
#include "i18n/i18n.hpp"
#include "items/item_commands.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/detail/detail_header.hpp"
#include "tessarine/detail/doc_preview_file.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "theme/theme_palette.hpp"
#include "ui/background.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace st = detail_style;

namespace {

int px(double rem_count) { return static_cast<int>(std::lround(rem(rem_count))); }

// Decodes the path by Qt's rules for file names, so names outside ASCII reach Qt's file classes
// intact.
QString native(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

DocumentArea::DocumentArea(Workspace& workspace, const Item& item, QWidget* parent)
    : QWidget(parent), ws_(&workspace), item_id_(item.id) {
  setObjectName(QStringLiteral("document-area"));
  auto* column = new QVBoxLayout(this);
  const int pad = px(st::kDocumentPaddingRem);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(px(st::kDocumentGapRem));

  preview_ =
      new PreviewPicture(PreviewPicture::Mode::Fit, ui_qtext(TextId::DocumentNoPreview), this);
  preview_->setObjectName(QStringLiteral("document-preview"));
  column->addWidget(preview_, 1);
  missing_ = new QLabel(ui_qtext(TextId::FileMissing), this);
  missing_->setAlignment(Qt::AlignCenter);
  QPalette pal = missing_->palette();
  pal.setColor(QPalette::WindowText, tessarine::app::palette().q(PaletteRole::SecondaryText));
  missing_->setPalette(pal);
  column->addWidget(missing_, 1);

  auto* open =
      new HeaderButton("open-document", "external-link", HeaderButton::Size::Compact, this);
  open->setObjectName(QStringLiteral("open-document"));
  open->setFocusPolicy(Qt::NoFocus);
  open_ = open;
  // Keeps the id rather than the Item reference, which need not outlive the constructor. The
  // workspace is held by a QPointer and may be gone by the time of a click.
  connect(open_, &QAbstractButton::clicked, this, [this] {
    if (ws_) open_original(*ws_, item_id_);
  });
  column->addWidget(open_, 0, Qt::AlignHCenter);

  show_item(item);
  start_preview(item);
}

// Relies on the constructor having set ws_. An item without a file returns early, and preview_done
// is then not emitted.
void DocumentArea::start_preview(const Item& item) {
  const std::optional<std::filesystem::path> document = store::asset_path(ws_->library(), item);
  if (!document) return;
  const QString preview = native(detail::doc_preview_file(ws_->cache_dir(), *document));
  // The job captures two strings by value, so it touches neither this widget nor the workspace
  // while it runs. The picture path is stored before preview_done, so a slot can read
  // preview_file().
  run_in_background<std::optional<QString>>(
      this, [preview, doc = native(*document)] { return make_doc_preview(preview, doc); },
      [this](std::optional<QString> made) {
        // Without a file the loader stays: the job is not tried again while the view is open.
        if (made) {
          log::debug("Tessarine::ui::detail", "document preview {}", made->toStdString());
          preview_file_ = *made;
          preview_->set_file(*made);
        }
        emit preview_done();
      });
}

void DocumentArea::show_item(const Item& item) {
  const bool has_file = ws_ && store::asset_path(ws_->library(), item).has_value();
  // Exactly one of the two stretching widgets is visible, so the button below keeps its place.
  preview_->setVisible(has_file);
  missing_->setVisible(!has_file);
  open_->setEnabled(has_file);
  const uint32_t pages = item.asset ? item.asset->pages : 0;
  const std::optional<uint32_t> all = detail::all_pages_count(pages);
  const QString label = all ? qstr(fill_placeholders(ui_text(TextId::OpenAllPagesInPreview),
                                                     {{"n", std::to_string(*all)}}))
                            : ui_qtext(TextId::OpenInPreview);
  // The view calls this on each render, so an unchanged label must not cause a log line and a new
  // layout.
  if (label == open_->text()) return;
  log::debug("Tessarine::ui::detail", "document button reads {}", label.toStdString());
  open_->setText(label);
  open_->updateGeometry();
}

}  // namespace tessarine::app
