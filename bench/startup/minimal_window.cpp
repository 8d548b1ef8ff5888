// The reference of the start-up benchmark: the least a Qt Widgets program does to show a window
// of the program's size, reporting its first painted frame as the program does.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Window final : public QWidget {
 public:
  explicit Window(const QElapsedTimer& clock) : clock_(clock) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "first frame in %lld ms\n", static_cast<long long>(clock_.elapsed()));
    std::fflush(stderr);
  }

 private:
  const QElapsedTimer& clock_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  Window window(clock);
  window.resize(1280, 840);
  window.show();
  return app.exec();
}
