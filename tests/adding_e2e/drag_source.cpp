// Another program at the other end of a drag. As a source: a small window that starts a drag
// when pressed, carrying the files named on the command line as file URLs; it prints
// "drag ended" when the drag is over. As a target (--target): a window that takes drops and
// prints each local file it was given.
//
//   adding_drag_source X Y FILE...
//   adding_drag_source X Y --target

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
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

class Source : public QWidget {
 public:
  explicit Source(QStringList files) : files_(std::move(files)) {
    setWindowFlag(Qt::FramelessWindowHint);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files_) urls.push_back(QUrl::fromLocalFile(f));
    mime->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    say("drag started");
    drag->exec(Qt::CopyAction);
    say("drag ended");
  }

 private:
  QStringList files_;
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
