/*
 * Adds a file to the desktop's shared XBEL list or refreshes its entry there.
 * add_recent_document() reads the whole list into a DOM, finds the bookmark by its URL, updates
 * times and application data, moves the entry to the end, trims the front and writes everything
 * back. A missing list starts as an empty one, but a list that cannot be read or parsed ends the
 * call with an error before anything is written.
 */
#include "platform/recent_documents.hpp"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QMimeDatabase>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "tessarine/base/format.hpp"
#include "tessarine/library/store/atomic_write.hpp"

namespace tessarine::platform {

namespace {
constexpr const char* kBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char* kMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
// Lists grow without end otherwise; desktops keep a few hundred.
constexpr int kMaxEntries = 500;

// Drops the milliseconds only when they are zero: 10:20:30.000Z becomes 10:20:30Z, while
// 10:20:30.125Z stays as it is.
QString now_text() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).replace(".000Z", "Z");
}

QDomDocument empty_list() {
  QDomDocument doc;
  doc.appendChild(doc.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"));
  QDomElement root = doc.createElement("xbel");
  root.setAttribute("version", "1.0");
  root.setAttribute("xmlns:bookmark", kBookmarkNs);
  root.setAttribute("xmlns:mime", kMimeNs);
  doc.appendChild(root);
  return doc;
}

// The list as it is on disk; an empty one when there is none yet.
Result<QDomDocument> read_list(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.exists()) return empty_list();
  if (!file.open(QIODevice::ReadOnly)) {
    return Error(file.errorString().toStdString()).context(strfmt("reading {}", path));
  }
  QDomDocument doc;
  // Parsed without namespace processing, so prefixed names such as mime:mime-type are plain tag
  // names, and the lookups below match them literally, prefix included.
  auto parsed = doc.setContent(&file);
  if (!parsed || doc.documentElement().tagName() != "xbel") {
    return Error("not a bookmark list").context(strfmt("reading {}", path));
  }
  return doc;
}

// Returns the first child of that name, creating it when there is none. QDomElement is a handle to
// a shared node, so passing it by value still changes the document.
QDomElement child(QDomElement parent, const QString& name) {
  QDomElement found = parent.firstChildElement(name);
  if (found.isNull())
    found = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
  return found;
}

void note_application(QDomElement bookmark, const QString& app_name, const QString& exec,
                      const QString& when, const QString& mime) {
  QDomDocument doc = bookmark.ownerDocument();
  QDomElement metadata = child(child(bookmark, "info"), "metadata");
  if (!metadata.hasAttribute("owner")) metadata.setAttribute("owner", "http://freedesktop.org");
  // A type that is already recorded is kept; mime is used only when the entry has none.
  if (metadata.firstChildElement("mime:mime-type").isNull()) {
    child(metadata, "mime:mime-type").setAttribute("type", mime);
  }
  QDomElement apps = child(metadata, "bookmark:applications");
  for (QDomElement app = apps.firstChildElement("bookmark:application"); !app.isNull();
       app = app.nextSiblingElement("bookmark:application")) {
    // For an application already listed only the time and the count change, and its exec stays as
    // first written. A count of 4 becomes 5; a missing or unreadable one is taken as 0 and becomes
    // 1.
    if (app.attribute("name") == app_name) {
      app.setAttribute("modified", when);
      app.setAttribute("count", app.attribute("count").toInt() + 1);
      return;
    }
  }
  QDomElement app = doc.createElement("bookmark:application");
  app.setAttribute("name", app_name);
  app.setAttribute("exec", exec);
  app.setAttribute("modified", when);
  app.setAttribute("count", 1);
  apps.appendChild(app);
}
}  // namespace

std::filesystem::path recently_used_path() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // The XDG base directory rules have relative paths ignored, so a relative value is treated like
  // an unset one.
  if (data.isEmpty() || !data.startsWith('/')) {
    data = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share");
  }
  return std::filesystem::path(data.toStdString()) / "recently-used.xbel";
}

Status add_recent_document(const std::filesystem::path& file, const QString& app_name,
                           const QString& exec) {
  const std::filesystem::path list_path = recently_used_path();
  auto doc = read_list(list_path);
  if (!doc) return std::move(doc).error();
  // Entries are compared by their encoded URL, in which a space is written as %20, so the same
  // encoding must be used for searching and for storing.
  const QString href =
      QString::fromLatin1(QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded());
  const QString when = now_text();
  QDomElement root = doc->documentElement();
  QDomElement bookmark;
  for (QDomElement b = root.firstChildElement("bookmark"); !b.isNull();
       b = b.nextSiblingElement("bookmark")) {
    if (b.attribute("href") == href) {
      bookmark = b;
      break;
    }
  }
  if (bookmark.isNull()) {
    bookmark = doc->createElement("bookmark");
    bookmark.setAttribute("href", href);
    // Set only when the entry is created; a file used again keeps its first added time.
    bookmark.setAttribute("added", when);
  }
  bookmark.setAttribute("modified", when);
  bookmark.setAttribute("visited", when);
  // The newest entry last, as the desktop's own writers keep it.
  root.appendChild(bookmark);
  const QString mime =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.string())).name();
  note_application(bookmark, app_name, exec, when, mime);
  QDomNodeList all = root.elementsByTagName("bookmark");
  // Removes from the front, where the entries that have gone longest without being moved to the
  // end stand. With 502 bookmarks directly under the root the first two go; the one just appended
  // is last and stays.
  for (int excess = all.size() - kMaxEntries; excess > 0; --excess) {
    root.removeChild(root.firstChildElement("bookmark"));
  }
  std::error_code ec;
  // The error_code form does not throw, and its result is not examined: the write below decides
  // whether the call succeeds.
  std::filesystem::create_directories(list_path.parent_path(), ec);
  const QByteArray bytes = doc->toByteArray(2);
  if (auto written =
          store::write_atomic(list_path, std::string_view(bytes.constData(), bytes.size()));
      !written) {
    return std::move(written).error();
  }
  return {};
}

}  // namespace tessarine::platform
