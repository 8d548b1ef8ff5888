/*
 * Moves the window to another library folder, given directly or chosen in a panel.
 * switch_library_folder closes the open item, settles the root, copying the current library when
 * it finds none, opens that root and only then hands it to show_opened_library. Every failing step
 * returns before the next, so the order keeps the shown library in place until a new one has been
 * opened.
 */
#include "library_io/library_switch.hpp"

#include <QPointer>
#include <system_error>

#include "i18n/i18n.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/store/file_copy.hpp"
#include "tessarine/library/store/open.hpp"
#include "workspace/show_library.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";
constexpr const char* kLibraryFolderName = "Tessarine Library";

bool holds_library(const fs::path& folder) {
  std::error_code ec;
  // With an error code the test does not throw: a folder that cannot be read counts as holding no
  // library.
  return fs::is_regular_file(folder / "library.json", ec);
}

// Whether `path` is `folder` or lies below it, links and ".." resolved as far as they exist.
bool is_within(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  auto pi = p.begin();
  // Compares whole components, so "/a/lib2" is not within "/a/lib", as a plain text prefix would
  // have it. Equal paths count as within.
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty() && std::next(fi) == f.end()) break;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
  }
  return true;
}

QString qstr(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void switch_library_folder(Workspace& ws, const fs::path& chosen) {
  // The open item's typed texts are saved in the library they were typed in before anything is
  // copied; when they cannot be, the library stays.
  if (!ws.close_detail()) return;
  std::error_code ec;
  const fs::path folder = fs::absolute(chosen, ec);
  // A copy, since the log line and the notice still need the old folder after the library has been
  // replaced.
  const fs::path old_root = ws.library().root;

  fs::path root;
  bool copied = false;
  // The chosen folder itself comes first, then the named folder inside it. Choosing either "/data"
  // or "/data/Tessarine Library" therefore leads to the same library, unless "/data" holds its own
  // library.json.
  if (holds_library(folder)) {
    root = folder;
  } else if (holds_library(folder / kLibraryFolderName)) {
    root = folder / kLibraryFolderName;
  } else {
    // With the library at "/a/lib", choosing "/a/lib/sub" gives a root below "/a/lib", so the copy
    // is refused with an error before anything is written.
    root = folder / kLibraryFolderName;
    // A copy into the library itself would copy its own output again and again.
    Status copy = is_within(root, old_root)
                      ? Status(Error(strfmt("{} is inside the library at {}", root, old_root)))
                      : store::copy_dir_recursive(old_root, root);
    if (!copy) {
      ws.show_toast(ToastKind::Error, fill_placeholders(ui_text(TextId::LibraryCopyFailed),
                                                        {{"error", copy.error().message()}}));
      return;
    }
    copied = true;
  }

  // A fresh copy is opened the same way as a library that was found, and failing here still leaves
  // the old one shown.
  Result<Library> opened = Library::open(root);
  if (!opened) {
    ws.show_toast(ToastKind::Error, opened.error().message());
    return;
  }

  if (!show_opened_library(ws, std::move(opened).value())) return;
  log::info(kLog, "library moved from {} to {}", old_root, root);

  if (copied) {
    ws.show_toast(ToastKind::Info,
                  fill_placeholders(ui_text(TextId::LibraryCopied),
                                    {{"new", root.string()}, {"old", old_root.string()}}));
  } else {
    ws.show_toast(ToastKind::Info,
                  fill_placeholders(ui_text(TextId::LibraryOpenedAt), {{"path", root.string()}}));
  }
}

void choose_library_folder(Workspace& ws, const TransferPanels& panels) {
  platform::PathPromptOptions options;
  options.files = false;
  options.directories = true;
  options.multiple = false;
  options.prompt = qstr(std::string(ui_text(TextId::UseThisFolder)));
  QPointer<Workspace> guard(&ws);
  panels.open_paths(ws.window(), options, [guard](platform::PathsAnswer answer) {
    // A cancelled panel can answer with no list or an empty one; front() below needs at least one
    // path.
    if (!guard || !answer || !*answer || (*answer)->empty()) return;
    switch_library_folder(*guard, (*answer)->front());
  });
}

}  // namespace tessarine::app
