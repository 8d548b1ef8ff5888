// Build tool: writes the application picture at the sizes of the hicolor icon theme, one PNG per
// size into hicolor/<n>x<n>/apps/<name>.png below the output folder.
// Usage: tessarine_icon_sizes SOURCE.png OUTPUT_DIR NAME SIZE...

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SOURCE.png OUTPUT_DIR NAME SIZE...\n", argv[0]);
    return 2;
  }
  QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString name = QString::fromLocal8Bit(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const int size = QString::fromLatin1(argv[i]).toInt();
    if (size <= 0) {
      std::fprintf(stderr, "not a size: %s\n", argv[i]);
      return 2;
    }
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
    QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!QDir().mkpath(dir) || !scaled.save(dir + QLatin1Char('/') + name + ".png", "PNG")) {
      std::fprintf(stderr, "cannot write the %dx%d icon into %s\n", size, size, qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
