#include "enrich/page_snapshot.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <deque>
#include <optional>

#include "enrich/page_shot_wire.hpp"
#include "enrich/thumbnail.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/net/url.hpp"
#include "ui/background.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::enrich";
constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;
constexpr int kMaxPictureSide = 1600;
// An idle helper is ended after this long; the next screenshot starts it again.
constexpr int kHelperIdleMs = 30'000;
// The helper's own start (the web engine's) on top of a screenshot's watchdog, and a little
// room for the picture's way back to a running one.
constexpr int kHelperStartMs = 15'000;
constexpr int kAnswerSlackMs = 3'000;
// How long a helper told to end may take before it is killed.
constexpr int kHelperEndMs = 5'000;

QString& helper_program() {
  static QString program;
  return program;
}

// The address to load, or an empty one when it must not be loaded.
QUrl page_url(const QString& address) {
  auto parsed = net::Url::parse(address.toStdString());
  if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https") || !parsed->host ||
      parsed->host->empty()) {
    return {};
  }
  QUrl url(QString::fromStdString(parsed->href()));
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") ? url : QUrl();
}

struct Shot {
  QUrl url;
  PageSnapshotTiming timing;
  PageSnapshotDone done;
};

// The helper process and the screenshots asked of it, one at a time. Main thread only; it
// lives as long as the application object.
class HelperClient final : public QObject {
 public:
  static HelperClient* existing() { return instance_; }
  static HelperClient& get() {
    if (!instance_) instance_ = new HelperClient(QCoreApplication::instance());
    return *instance_;
  }

  void ask(Shot shot) {
    waiting_.push_back(std::move(shot));
    // Later, so that no result ever arrives inside the call that asked for it.
    QMetaObject::invokeMethod(
        this, [this] { next(); }, Qt::QueuedConnection);
  }
  int live() const { return static_cast<int>(waiting_.size()) + (current_ ? 1 : 0); }

 private:
  explicit HelperClient(QObject* parent) : QObject(parent) {
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
      log::warn(kLog, "page screenshot helper did not answer in time");
      end_helper(true);
      finish(QImage());
    });
    idle_.setSingleShot(true);
    idle_.setInterval(kHelperIdleMs);
    connect(&idle_, &QTimer::timeout, this, [this] { end_helper(false); });
    // At quit nobody waits for the pictures any more: they stop, without results.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      waiting_.clear();
      current_.reset();
      watchdog_.stop();
      idle_.stop();
      end_helper(true);
    });
  }
  ~HelperClient() override {
    instance_ = nullptr;
    // Gone with the application: a helper still running goes too.
    if (helper_) {
      helper_->kill();
      helper_->waitForFinished(1'000);
    }
  }

  void next() {
    if (current_ || waiting_.empty()) return;
    idle_.stop();
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    const QSize size(kViewWidth, kViewHeight);
    reader_.emplace(size);
    const std::optional<QByteArray> line =
        encode_page_shot_request({current_->url, size, current_->timing.settle_ms,
                                  current_->timing.deadline_ms, current_->timing.watchdog_ms});
    if (!line) return finish(QImage());
    const bool starting = !helper_;
    if (starting) start_helper();
    // A helper that could not start has given the screenshot its answer already.
    if (!helper_ || !current_) return;
    helper_->write(*line);
    watchdog_.start(current_->timing.watchdog_ms + (starting ? kHelperStartMs : 0) +
                    kAnswerSlackMs);
  }

  void start_helper() {
    helper_ = new QProcess(this);
    QString program = helper_program();
    if (program.isEmpty())
      program = QCoreApplication::applicationDirPath() + QStringLiteral("/tessarine-page-snapshot");
    helper_->setProgram(program);
    // The web engine talks a lot; its words reach the log only while debugging.
    if (log::enabled(log::Level::Debug, kLog)) {
      helper_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
      helper_->setStandardErrorFile(QProcess::nullDevice());
    }
    connect(helper_, &QProcess::readyReadStandardOutput, this, &HelperClient::read_answer);
    connect(helper_, &QProcess::finished, this, &HelperClient::helper_gone);
    connect(helper_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
        log::warn(kLog, "cannot start the page screenshot helper {}: {}",
                  helper_->program().toStdString(), helper_->errorString().toStdString());
        helper_gone();
      }
    });
    helper_->start(QIODevice::ReadWrite);
  }

  void read_answer() {
    const QByteArray bytes = helper_->readAllStandardOutput();
    if (!current_) {
      // Nothing was asked: a helper that speaks anyway is not trusted any further.
      if (!bytes.isEmpty()) end_helper(true);
      return;
    }
    switch (reader_->feed(bytes)) {
      case PageShotAnswerReader::State::Waiting:
        return;
      case PageShotAnswerReader::State::Picture:
        return finish(reader_->take_picture());
      case PageShotAnswerReader::State::None:
        return finish(QImage());
      case PageShotAnswerReader::State::Broken:
        log::warn(kLog, "page screenshot helper gave an answer that is not one");
        end_helper(true);
        return finish(QImage());
    }
  }

  // The helper ended or could not start: the screenshot under way has no picture.
  void helper_gone() {
    end_helper(true);
    if (current_) finish(QImage());
  }

  // Lets the helper go: told to end (its input closed), or killed.
  void end_helper(bool kill) {
    if (!helper_) return;
    QProcess* old = helper_;
    helper_ = nullptr;
    old->disconnect(this);
    connect(old, &QProcess::finished, old, &QObject::deleteLater);
    if (old->state() == QProcess::NotRunning) {
      old->deleteLater();
    } else if (kill) {
      old->kill();
    } else {
      old->closeWriteChannel();
      QTimer::singleShot(kHelperEndMs, old, [old] { old->kill(); });
    }
  }

  void finish(QImage picture) {
    if (!current_) return;
    PageSnapshotDone done = std::move(current_->done);
    current_.reset();
    reader_.reset();
    watchdog_.stop();
    if (waiting_.empty()) {
      idle_.start();
    } else {
      QMetaObject::invokeMethod(
          this, [this] { next(); }, Qt::QueuedConnection);
    }
    done(std::move(picture));
  }

  static inline HelperClient* instance_ = nullptr;
  std::deque<Shot> waiting_;
  std::optional<Shot> current_;
  std::optional<PageShotAnswerReader> reader_;
  QPointer<QProcess> helper_;
  QTimer watchdog_;
  QTimer idle_;
};

void deliver_later(PageSnapshotDone done) {
  auto* app = QCoreApplication::instance();
  if (!app) return done(QImage());
  QMetaObject::invokeMethod(
      app, [done = std::move(done)] { done(QImage()); }, Qt::QueuedConnection);
}

// Removes the file when the conversion ends, however it ends.
struct ScratchFile {
  QString path;
  ~ScratchFile() { QFile::remove(path); }
};

}  // namespace

void set_page_snapshot_helper(const QString& program) { helper_program() = program; }

void take_page_snapshot(const QString& address, PageSnapshotDone done,
                        const PageSnapshotTiming& timing) {
  auto* app = QCoreApplication::instance();
  QUrl url = page_url(address);
  if (!app || QThread::currentThread() != app->thread() || url.isEmpty()) {
    return deliver_later(std::move(done));
  }
  HelperClient::get().ask(Shot{std::move(url), timing, std::move(done)});
}

int live_page_snapshots() {
  HelperClient* client = HelperClient::existing();
  return client ? client->live() : 0;
}

std::optional<QByteArray> convert_page_snapshot(const QImage& shot, const QString& folder,
                                                const Id& item) {
  if (shot.isNull() || !QDir().mkpath(folder)) return std::nullopt;
  const QString stem = QDir(folder).filePath(QString::fromStdString(item.str()));
  ScratchFile tiff{stem + ".tiff"};
  ScratchFile jpg{stem + ".jpg"};
  QImageWriter writer(tiff.path, "tiff");
  if (!writer.write(shot)) return std::nullopt;
  if (!make_thumbnail(tiff.path, jpg.path, kMaxPictureSide).ok()) return std::nullopt;
  QFile file(jpg.path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

void photograph_page(const QString& address, const QString& folder, const Id& item,
                     QObject* context, PageSnapshotJpeg done, const PageSnapshotTiming& timing) {
  QPointer<QObject> receiver(context);
  take_page_snapshot(
      address,
      [folder, item, receiver, done = std::move(done)](QImage shot) mutable {
        if (!receiver) return;
        if (shot.isNull()) return done(std::nullopt);
        run_in_background<std::optional<QByteArray>>(
            receiver, [shot, folder, item] { return convert_page_snapshot(shot, folder, item); },
            std::move(done));
      },
      timing);
}

}  // namespace tessarine::app
