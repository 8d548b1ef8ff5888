// The page screenshot helper: the program starts it when a page screenshot is first needed and
// ends it when it has been idle for a while, so that only this process ever loads the web
// engine. It reads requests from its standard input, one at a time, and writes each answer
// to its standard output (enrich/page_shot_wire.hpp); it ends when its input ends.

#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <cerrno>
#include <deque>

#include "enrich/page_shot_wire.hpp"
#include "web_helper/page_camera.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

bool write_all(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(STDOUT_FILENO, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Requests are photographed one after the other, in the order they came.
class Server {
 public:
  void take(const QByteArray& bytes) {
    input_.append(bytes);
    for (qsizetype end; (end = input_.indexOf('\n')) >= 0;) {
      lines_.push_back(input_.left(end));
      input_.remove(0, end + 1);
    }
    // A line that never ends is no request: the helper stops rather than hold it.
    if (input_.size() > kPageShotMaxLine) QCoreApplication::exit(1);
    next();
  }
  void input_ended() {
    ended_ = true;
    if (!busy_) QCoreApplication::quit();
  }

 private:
  void next() {
    if (busy_) return;
    if (lines_.empty()) {
      if (ended_) QCoreApplication::quit();
      return;
    }
    const QByteArray line = lines_.front();
    lines_.pop_front();
    std::optional<PageShotRequest> request = decode_page_shot_request(line);
    if (!request) {
      answer(encode_page_shot_none());
      return next();
    }
    busy_ = true;
    photograph(*request, [this, size = request->size](QImage picture) {
      busy_ = false;
      // The view's picture at the size asked for, whatever the screen's scale.
      if (!picture.isNull() && picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      answer(picture.isNull() ? encode_page_shot_none() : encode_page_shot_picture(picture));
      next();
    });
  }
  void answer(const QByteArray& bytes) {
    if (!write_all(bytes)) QCoreApplication::exit(1);  // nobody is listening any more
  }

  QByteArray input_;
  std::deque<QByteArray> lines_;
  bool busy_ = false;
  bool ended_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // No window of the helper ever reaches the user's screen, so none can take the keyboard
  // focus from the program's window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  prepare_page_camera();
  QApplication app(argc, argv);

  Server server;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      input.setEnabled(false);
      server.input_ended();
      return;
    }
    server.take(QByteArray(buffer, n));
  });
  return app.exec();
}
