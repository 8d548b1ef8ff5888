// Open and save panels, and showing a file in the file manager.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>

#include "platform/platform.hpp"
#include "platform/recent_documents.hpp"
#include "platform/session_bus.hpp"
#include "platform/url_scheme.hpp"
#include "platform/work_pool.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
constexpr std::string_view kPanelsTarget = "platform::platform";
// A panel in which files and folders can be chosen together: confirming with a folder selected
// chooses it instead of opening it.
class MixedFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // QFileDialog's own accept() would enter a selected folder. Going straight to QDialog's closes
  // the panel with the folder as its answer, while names that do not exist are left to
  // QFileDialog's usual handling.
  void accept() override {
    QStringList chosen = selectedFiles();
    // The emptiness test is needed because all_of is true for an empty list.
    bool all_exist =
        !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(),
                                         [](const QString& p) { return QFileInfo::exists(p); });
    if (all_exist) {
      QDialog::accept();
    } else {
      QFileDialog::accept();
    }
  }
};

std::filesystem::path to_path(const QString& s) { return std::filesystem::path(s.toStdString()); }
}  // namespace

// Returns at once; the answer arrives later, from the panel's finished signal. Cancelling is a
// successful answer that holds no paths, not an error.
void Platform::prompt_for_paths(QWidget* parent, const PathPromptOptions& options,
                                std::function<void(PathsAnswer)> answer) {
  QFileDialog* dialog =
      options.files && options.directories ? new MixedFileDialog(parent) : new QFileDialog(parent);
  // The panel has to be Qt's own widget for MixedFileDialog to decide what confirming a folder
  // does.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (options.directories && !options.files) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
  } else {
    // The mixed panel uses a file mode too, and relies on its accept() to let folders through.
    dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (options.prompt) dialog->setLabelText(QFileDialog::Accept, *options.prompt);
  connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    if (result != QDialog::Accepted) {
      answer(std::optional<std::vector<std::filesystem::path>>());
      return;
    }
    std::vector<std::filesystem::path> paths;
    // The dialog can still be read here, since closing deletes it only later, through the event
    // loop. The paths are copied out before the answer runs.
    for (const QString& p : dialog->selectedFiles()) paths.push_back(to_path(p));
    answer(std::optional(std::move(paths)));
  });
  dialog->open();
}

void Platform::prompt_for_new_path(QWidget* parent, const std::filesystem::path& directory,
                                   const std::optional<QString>& suggested_name,
                                   std::function<void(PathAnswer)> answer) {
  auto* dialog = new QFileDialog(parent);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user enter a name that does not exist yet.
  dialog->setFileMode(QFileDialog::AnyFile);
  // The directory is set before the name, so that a bare suggested name is placed in it.
  if (!directory.empty()) dialog->setDirectory(QString::fromStdString(directory.string()));
  if (suggested_name) dialog->selectFile(*suggested_name);
  connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    QStringList chosen = dialog->selectedFiles();
    // The list is tested as well as the result, because front() below needs at least one entry.
    if (result != QDialog::Accepted || chosen.isEmpty()) {
      answer(std::optional<std::filesystem::path>());
      return;
    }
    answer(std::optional(to_path(chosen.front())));
  });
  dialog->open();
}

void Platform::reveal_path(const std::filesystem::path& path) {
  QString file = QString::fromStdString(path.string());
  // The bus call blocks for up to three seconds, so it runs on the work pool and not on the
  // caller's thread. The fallback is queued back to this object's thread, since desktop services
  // belong to the GUI thread. For /tmp/a.txt it opens /tmp.
  platform_work_pool().start([this, file] {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems expects encoded URLs, in which a space becomes %20, and a startup id, left empty
    // here.
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())} << QString();
    if (session_bus_present()) {
      QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
      // An error reply, a timeout included, falls through to the folder window.
      if (reply.type() == QDBusMessage::ReplyMessage) return;
    }
    // No file manager answers: open the folder that holds the file.
    QMetaObject::invokeMethod(
        this,
        [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath())); },
        Qt::QueuedConnection);
  });
}

void Platform::add_recent_document(const std::filesystem::path& path) {
  // The qualified name reaches the free function; unqualified, it would find this member again. In
  // the command, %u is the placeholder for the file's URL.
  auto added = tessarine::platform::add_recent_document(
      path, QGuiApplication::applicationDisplayName(), QStringLiteral("'tessarine %u'"));
  if (!added) log::error(kPanelsTarget, "{}", added.error().message());
}

Status Platform::register_url_scheme(const QString& scheme) {
  const QString entry = QGuiApplication::desktopFileName();
  // Without a desktop file name there is no entry to make the handler.
  if (entry.isEmpty()) return Error("Can only register URL scheme in bundled apps");
  // Qt keeps the desktop file name without its suffix, so it is added here.
  return tessarine::platform::register_url_scheme(scheme, entry + QStringLiteral(".desktop"));
}

}  // namespace tessarine::platform
