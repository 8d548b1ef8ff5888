#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessarine"));
  window.resize(1280, 840);
  window.show();
  return app.exec();
}
