/*
 * Edits the user's mimeapps.list so that one desktop entry handles a URL scheme.
 * register_url_scheme checks the scheme and the installed entry before it touches the disk for
 * writing, reads the present list, lets with_default_application change the text in memory and
 * hands the result to an atomic write. A list that does not exist yet counts as empty text.
 */
#include "platform/url_scheme.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "tessarine/base/format.hpp"
#include "tessarine/library/store/atomic_write.hpp"

namespace tessarine::platform {

namespace {
constexpr auto kDefaults = QLatin1String("[Default Applications]");

QString xdg_dir(const char* variable, const char* fallback_below_home) {
  QString dir = qEnvironmentVariable(variable);
  // A relative path counts as unset: with HOME=/home/u, a XDG_CONFIG_HOME of "conf" gives
  // /home/u/.config.
  if (dir.isEmpty() || !dir.startsWith('/')) {
    dir = qEnvironmentVariable("HOME") + QLatin1Char('/') + QLatin1String(fallback_below_home);
  }
  return dir;
}
}  // namespace

std::filesystem::path installed_desktop_entry(const QString& desktop_file) {
  // The user's folder comes first, so its entry wins over a system one of the same name.
  QStringList dirs{xdg_dir("XDG_DATA_HOME", ".local/share")};
  QString system = qEnvironmentVariable("XDG_DATA_DIRS");
  if (system.isEmpty()) system = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& dir : system.split(':', Qt::SkipEmptyParts)) {
    if (dir.startsWith('/')) dirs << dir;
  }
  for (const QString& dir : dirs) {
    const QString path = dir + QStringLiteral("/applications/") + desktop_file;
    if (QFile::exists(path)) return std::filesystem::path(path.toStdString());
  }
  return {};
}

bool is_url_scheme(const QString& scheme) {
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
  return kScheme.match(scheme).hasMatch();
}

QString with_default_application(const QString& text, const QString& key, const QString& value) {
  QStringList lines = text.split('\n');
  // Text ending in a newline splits into one empty element too many. It is dropped because every
  // return below adds the final newline again; empty text leaves no lines at all.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QString line = key + QLatin1Char('=') + value;
  qsizetype section = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() == kDefaults) {
      section = i;
      break;
    }
  }
  if (section < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << kDefaults << line;
    return lines.join('\n') + QLatin1Char('\n');
  }
  // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, end stops at
  // 3 and then steps back to 2, where the new line goes in.
  qsizetype end = section + 1;
  for (; end < lines.size() && !lines[end].trimmed().startsWith('['); ++end) {
    const QString current = lines[end].trimmed();
    // The second test also finds a key written with spaces, as in "key = app.desktop", which would
    // otherwise get a second entry.
    if (current.startsWith(key + QLatin1Char('=')) || current.section('=', 0, 0).trimmed() == key) {
      lines[end] = line;
      return lines.join('\n') + QLatin1Char('\n');
    }
  }
  // After the section's last entry, before the blank lines that end it.
  while (end > section + 1 && lines[end - 1].trimmed().isEmpty()) --end;
  lines.insert(end, line);
  return lines.join('\n') + QLatin1Char('\n');
}

Status register_url_scheme(const QString& scheme, const QString& desktop_file) {
  if (!is_url_scheme(scheme)) {
    return Error(strfmt("Failed to register: \"{}\" is not a URL scheme", scheme.toStdString()));
  }
  if (installed_desktop_entry(desktop_file).empty()) {
    return Error("Cannot register URL scheme until app is installed");
  }
  const std::filesystem::path list =
      std::filesystem::path(xdg_dir("XDG_CONFIG_HOME", ".config").toStdString()) / "mimeapps.list";
  QString text;
  if (QFile file(QString::fromStdString(list.string())); file.exists()) {
    // A list that exists but cannot be opened ends the registration, since going on with empty
    // text would replace the user's other defaults.
    if (!file.open(QIODevice::ReadOnly)) {
      return Error(file.errorString().toStdString())
          .context(strfmt("reading {}", list))
          .context("Failed to register");
    }
    text = QString::fromUtf8(file.readAll());
  }
  // The scheme is lowered so that "Foo" and "foo" set the same key.
  const QByteArray updated =
      with_default_application(text, QStringLiteral("x-scheme-handler/") + scheme.toLower(),
                               desktop_file)
          .toUtf8();
  std::error_code ec;
  std::filesystem::create_directories(list.parent_path(), ec);
  if (auto written =
          store::write_atomic(list, std::string_view(updated.constData(), updated.size()));
      !written) {
    return std::move(written).error().context("Failed to register");
  }
  return {};
}

}  // namespace tessarine::platform
