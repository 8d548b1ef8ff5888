// Another program at the other end of a drag. As a source: a small window that starts a drag
// when pressed, carrying the files named on the command line as file URLs, or (--data) one
// file's bytes as data of a MIME type, or (--image) a picture as an image object, neither with
// a URL; it prints "drag ended, taken" (or "..., not taken") when the drag is over. As a
// target (--target): a window that takes drops and prints each local file it was given.
//
//   adding_drag_source X Y FILE...
//   adding_drag_source X Y --data MIME-TYPE FILE
//   adding_drag_source X Y --image FILE
//   adding_drag_source X Y --target

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the drag carries, made anew for every drag (the drag owns it).
QMimeData* drag_content(const QStringList& args) {
  auto* mime = new QMimeData;
  if (args.size() == 3 && args[0] == QLatin1String("--data")) {
    mime->setData(args[1], read_all(args[2]));
  } else if (args.size() == 2 && args[0] == QLatin1String("--image")) {
    mime->setImageData(QImage(args[1]));
  } else {
    QList<QUrl> urls;
    for (const QString& f : args) urls.push_back(QUrl::fromLocalFile(f));
    mime->setUrls(urls);
  }
  return mime;
}

class Source : public QWidget {
 public:
  explicit Source(QStringList args) : args_(std::move(args)) {
    setWindowFlag(Qt::FramelessWindowHint);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    QMimeData* mime = drag_content(args_);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    say("drag started");
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    say(action == Qt::IgnoreAction ? "drag ended, not taken" : "drag ended, taken");
  }

 private:
  QStringList args_;
};

class Target : public QWidget {
 public:
  Target() {
    setWindowFlag(Qt::FramelessWindowHint);
    setAcceptDrops(true);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    for (const QUrl& url : event->mimeData()->urls()) {
      std::printf("dropped %s\n",
                  url.isLocalFile() ? qPrintable(url.toLocalFile()) : "(not a file)");
    }
    std::fflush(stdout);
    event->acceptProposedAction();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.size() < 3) return 2;
  const int x = args.takeFirst().toInt();
  const int y = args.takeFirst().toInt();
  std::unique_ptr<QWidget> window;
  if (args.first() == QLatin1String("--target")) {
    window = std::make_unique<Target>();
    window->setGeometry(x, y, 200, 200);
  } else {
    window = std::make_unique<Source>(args);
    window->setGeometry(x, y, 60, 60);
  }
  window->show();
  say("ready");
  return app.exec();
}
