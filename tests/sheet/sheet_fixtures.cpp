/*
 * Makes the input for the sheet tests and reads the finished sheets back. Pictures are written to
 * disk, and small builders wrap cards into rows or a canvas and then into a job. PDFs are examined
 * by running pdfinfo, pdftotext and pdftoppm through the shell, so these must be installed; a
 * command that fails is reported as a test failure, and the reader goes on with whatever output it
 * got.
 */
#include "sheet_fixtures.hpp"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace sheet_test {

fs::path make_picture(const fs::path& path, int w, int h, QRgb left, QRgb right) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(left);
  QPainter p(&image);
  // The right part takes the odd column: with w = 5 the left is 2 wide and the right 3.
  p.fillRect(QRect(w / 2, 0, w - w / 2, h), QColor::fromRgb(right));
  p.end();
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), nullptr, 92)) << path;
  return path;
}

std::string run(const std::string& command) {
  std::array<char, 4096> buffer;
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  // The output is read to its end before pclose, which waits for the command to finish; closing
  // earlier could break off a command that is still writing.
  int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

namespace {
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives the value from the first line that starts with the key and a colon, without leading
// blanks: "Pages:   3" gives "3". A key that is not found gives an empty string, which atoi later
// turns into 0 pages.
std::string field(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      std::string v = line.substr(key.size() + 1);
      v.erase(0, v.find_first_not_of(' '));
      return v;
    }
  }
  return {};
}
}  // namespace

PdfInfo pdf_info(const fs::path& pdf) {
  PdfInfo info;
  const std::string text = run("pdfinfo " + quoted(pdf));
  info.pages = std::atoi(field(text, "Pages").c_str());
  info.title = field(text, "Title");
  info.creator = field(text, "Creator");
  // Sizes page by page are printed only for a page range, so the count from the first run is
  // needed first; max keeps the range valid when that count is 0.
  const std::string sizes =
      run("pdfinfo -f 1 -l " + std::to_string(std::max(info.pages, 1)) + " " + quoted(pdf));
  std::istringstream in(sizes);
  std::string line;
  while (std::getline(in, line)) {
    double w, h;
    int page;
    // Lines of any other form yield fewer than three values and are skipped.
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf pts", &page, &w, &h) == 3) {
      info.page_sizes.emplace_back(w, h);
    }
  }
  return info;
}

std::string pdf_text(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  return run("pdftotext -f " + p + " -l " + p + " " + quoted(pdf) + " -");
}

QImage pdf_page_image(const fs::path& pdf, int page, int dpi) {
  const fs::path out = pdf.parent_path() / ("page-" + std::to_string(page));
  const std::string p = std::to_string(page);
  // -singlefile makes the name exactly the prefix plus .png, without a page number added.
  run("pdftoppm -png -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " -singlefile " +
      quoted(pdf) + " " + quoted(out));
  QImage image(QString::fromStdString(out.string() + ".png"));
  fs::remove(out.string() + ".png");
  return image.convertToFormat(QImage::Format_RGB32);
}

tessarine::exporting::SheetCard note_card(std::string title, std::string text) {
  return tessarine::exporting::SheetNoteCard{std::move(title), std::move(text)};
}
tessarine::exporting::SheetCard image_card(fs::path image, std::string caption) {
  return tessarine::exporting::SheetImageCard{std::move(image), std::move(caption)};
}
tessarine::exporting::SheetCard link_card(std::string title, std::string host,
                                          std::optional<fs::path> preview) {
  return tessarine::exporting::SheetLinkCard{std::move(title), std::move(host), std::move(preview)};
}

tessarine::exporting::SheetJob rows_job(std::vector<tessarine::exporting::SheetRow> rows,
                                        std::string title) {
  tessarine::exporting::SheetJob job;
  job.title = std::move(title);
  job.subtitle = "3 items · 5 March 2025";
  job.layout =
      tessarine::exporting::SheetRows{tessarine::exporting::kSheetRowsWidth, std::move(rows)};
  return job;
}

tessarine::exporting::SheetJob canvas_job(float w, float h,
                                          std::vector<tessarine::exporting::SheetCanvasCard> cards,
                                          std::string title) {
  tessarine::exporting::SheetJob job;
  job.title = std::move(title);
  job.subtitle = "1 item · 5 March 2025";
  job.layout = tessarine::exporting::SheetCanvas{w, h, std::move(cards)};
  return job;
}

tessarine::exporting::SheetRow row_of(float height,
                                      std::vector<tessarine::exporting::SheetCard> cards,
                                      float width) {
  tessarine::exporting::SheetRow row;
  row.height = height;
  float x = 0;
  // With a width of 240 the cards start at 0, 252 and 504; nothing wraps or checks the sheet's
  // width here.
  for (auto& c : cards) {
    row.cards.push_back({std::move(c), x, width});
    x += width + 12;
  }
  return row;
}

// Compares each channel by itself and ignores alpha.
bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace sheet_test
