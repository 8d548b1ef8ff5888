/*
 * Shows one file at a time on one of three stacked pages: picture, text or info. show_file() picks
 * the page by MIME type. A picture starts on the info page while a pool thread decodes it, and the
 * result returns to the main thread as a queued call. generation_ ties a decode to the show_file()
 * call that started it. Switching the page also sets kind_ and resizes the window.
 */
#include "platform/preview_window.hpp"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStackedLayout>
#include <QThreadPool>
#include <algorithm>
#include <memory>

#include "platform/work_pool.hpp"

namespace tessarine::platform {

namespace {

// The largest part of the screen the window takes.
constexpr double kScreenShare = 0.8;

// Without any screen the size is taken as 1280 by 800, which kScreenShare turns into a room of
// 1024 by 640.
QSize available_size(const QWidget& w) {
  QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(1280, 800);
}

bool shows_as_picture(const QMimeType& type) {
  return type.name().startsWith(QLatin1String("image/")) ||
         type.inherits(QStringLiteral("application/pdf"));
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("file-preview"));
  // Closing only hides the window, so the same object can be shown again with another file.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  pages_ = new QStackedLayout(this);
  pages_->setContentsMargins(0, 0, 0, 0);
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  info_ = new QLabel;
  info_->setAlignment(Qt::AlignCenter);
  info_->setTextFormat(Qt::PlainText);
  info_->setMargin(24);
  for (QWidget* page : {static_cast<QWidget*>(picture_), static_cast<QWidget*>(text_),
                        static_cast<QWidget*>(info_)}) {
    // The window keeps the keyboard, so that its close keys work whatever it shows.
    page->setFocusPolicy(Qt::NoFocus);
    pages_->addWidget(page);
  }
}

void PreviewWindow::show_file(const QString& path, const PreviewDecoder& decoder) {
  path_ = path;
  note_.clear();
  loading_ = false;
  // Advanced for text and info files too, so that a decode still running for an earlier picture
  // cannot replace what is shown now.
  const quint64 generation = ++generation_;
  setWindowTitle(QFileInfo(path).fileName());
  const QSize room = available_size(*this) * kScreenShare;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  if (shows_as_picture(type) && decoder) {
    show_info(path);
    loading_ = true;
    // Counted in device pixels: a room of 1536 by 864 at a ratio of 2 gives a side of 3072.
    const int max_side =
        static_cast<int>(std::max(room.width(), room.height()) * devicePixelRatio());
    QPointer<PreviewWindow> self(this);
    // The task holds its own copies of the decoder and the path. The decoder runs on a pool
    // thread, so it must be callable there; self is only passed along until the main thread looks
    // at it.
    platform_work_pool().start([self, generation, path, decoder, max_side, room] {
      auto image = std::make_shared<Result<QImage>>(decoder(path, max_side));
      // Queued on the application object because the window may be destroyed during the decode;
      // self is then null and the result is dropped.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self, generation, image, room] {
            if (!self || self->generation_ != generation) return;
            self->loading_ = false;
            if (image->ok() && !(*image)->isNull()) {
              self->show_picture(**image, room);
            } else {
              self->note_ = image->ok() ? QStringLiteral("no picture")
                                        : QString::fromStdString(image->error().message());
            }
          },
          Qt::QueuedConnection);
    });
    return;
  }
  // Covers types derived from plain text as well. A file that cannot be opened falls through to
  // the info page.
  if (type.inherits(QStringLiteral("text/plain"))) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      text_->setPlainText(QString::fromUtf8(file.read(kTextLimit)));
      kind_ = Kind::Text;
      pages_->setCurrentWidget(text_);
      resize(QSize(720, 540).boundedTo(room));
      return;
    }
  }
  show_info(path);
}

void PreviewWindow::show_picture(const QImage& image, QSize room) {
  QImage fitted = image;
  // Puts the size in the window's units: at a ratio of 2, 3000 by 1500 pixels count as 1500 by 750
  // and fit a room of 1536 by 864 unchanged. At a ratio of 1 the same image is shown at 1536 by
  // 768.
  fitted.setDevicePixelRatio(devicePixelRatio());
  const QSize natural = fitted.deviceIndependentSize().toSize();
  // Fitted into the room, never enlarged.
  const QSize shown = natural.width() > room.width() || natural.height() > room.height()
                          ? natural.scaled(room, Qt::KeepAspectRatio)
                          : natural;
  picture_->setPixmap(QPixmap::fromImage(fitted).scaled(
      shown * devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  kind_ = Kind::Picture;
  pages_->setCurrentWidget(picture_);
  resize(shown.expandedTo(QSize(160, 120)));
}

void PreviewWindow::show_info(const QString& path) {
  const QFileInfo file(path);
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  QStringList lines{file.fileName(), type.comment()};
  if (file.isFile()) lines << QLocale().formattedDataSize(file.size());
  info_->setText(lines.join(QLatin1Char('\n')));
  kind_ = Kind::Info;
  pages_->setCurrentWidget(info_);
  resize(QSize(420, 220));
}

bool PreviewWindow::is_close_key(const QKeyEvent& event) const {
  // The keypad flag is dropped so that a digit typed on the keypad matches a close keystroke given
  // without that flag.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  const QKeyCombination pressed(mods, static_cast<Qt::Key>(event.key()));
  return std::find(close_keys_.begin(), close_keys_.end(), pressed) != close_keys_.end();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || is_close_key(*event)) {
    // A held-down close key closes once; its repeats are swallowed.
    if (!event->isAutoRepeat()) close();
    event->accept();
    return;
  }
  if (kind_ == Kind::Text) {
    // Scrolling keys go to the text, which does not take the keyboard itself.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QCoreApplication::sendEvent(text_, &copy);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tessarine::platform
