/*
 * Registers the sheet's font files with Qt and builds fonts from the family they belong to. The
 * files are searched for once, on the first request; each later sheet_font call reuses the stored
 * family and sets only size, weight and rendering options.
 */
#include "sheet_fonts.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <mutex>

#include "tessarine/base/log.hpp"

namespace tessarine::sheet {

namespace {

constexpr const char* kFontDirs[] = {"/usr/share/fonts/opentype/inter",
                                     "/usr/share/fonts/truetype/inter"};
constexpr const char* kFontFiles[] = {"Inter-Regular", "Inter-Medium", "Inter-SemiBold"};

// The family of the first copy of `file` that the font database accepts.
QString add_font(const char* file) {
  for (const char* dir : kFontDirs) {
    for (const char* ext : {".otf", ".ttf"}) {
      const QString path = QString::fromUtf8(dir) + '/' + file + ext;
      if (!QFile::exists(path)) continue;
      // A file Qt cannot load gets the id -1, which has no families, so the search goes on to the
      // next extension or folder.
      const QStringList families =
          QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
      if (!families.isEmpty()) return families.front();
    }
  }
  return {};
}

QString load_family() {
  QString family;
  size_t loaded = 0;
  for (const char* file : kFontFiles) {
    const QString found = add_font(file);
    if (found.isEmpty()) continue;
    // The last file found names the family. With one or two files missing that family is still
    // used, after a warning; the application's font steps in only when none loads.
    family = found;
    ++loaded;
  }
  if (loaded != std::size(kFontFiles)) {
    log::warn("tessarine::sheet", "sheet font: {} of {} weights found", loaded,
              std::size(kFontFiles));
    if (loaded == 0) family = QGuiApplication::font().family();
  }
  return family;
}

}  // namespace

QString sheet_font_family() {
  static std::once_flag once;
  static QString family;
  // Threads that ask at the same time wait here until the first has finished loading.
  std::call_once(once, [] { family = load_family(); });
  return family;
}

QFont sheet_font(double size, SheetWeight weight) {
  QFont font(sheet_font_family());
  font.setPointSizeF(size);
  font.setWeight(weight == SheetWeight::Regular  ? QFont::Normal
                 : weight == SheetWeight::Medium ? QFont::Medium
                                                 : QFont::DemiBold);
  // The same glyph positions in a PDF and in a PNG drawn at another pixel scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

}  // namespace tessarine::sheet
