// The desktop's shared files the program writes into: the recently-used list and the default
// URL handlers. Both belong to the whole session: what other programs put there must survive.

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/recent_documents.hpp"
#include "platform/url_scheme.hpp"

using namespace tessarine;
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, so a comparison with text
// also proves that the file exists.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the code under test opens it. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// XDG folders of the test's own.
struct Session {
  // The three paths below are derived from dir, so it has to be declared first. They are only
  // names at this point; write_text or the tested code creates the folders when needed.
  QTemporaryDir dir;
  fs::path data = fs::path(dir.path().toStdString()) / "data";
  fs::path config = fs::path(dir.path().toStdString()) / "config";
  fs::path system = fs::path(dir.path().toStdString()) / "system";
  // `with_mime_types`: the system's shared MIME database stays reachable.
  explicit Session(bool with_mime_types = false) {
    // The variables are set for the whole process and stay set after the Session is gone, so a
    // test that reaches XDG folders needs a Session of its own. Without one it would work in
    // folders left over from an earlier test or in the user's real ones.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // XDG_DATA_DIRS is a colon-separated list. With only the test's folder in it, a desktop entry
    // installed on the machine cannot be found by accident.
    const std::string dirs = system.string() + (with_mime_types ? ":/usr/share" : "");
    setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
  }
};

constexpr const char* kForeignList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/other.txt" added="2024-01-01T00:00:00Z" modified="2024-01-01T00:00:00Z" visited="2024-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/><bookmark:applications><bookmark:application name="gedit" exec="'gedit %u'" modified="2024-01-01T00:00:00Z" count="3"/></bookmark:applications></metadata></info>
  </bookmark>
</xbel>
)";

}  // namespace

TEST(RecentDocuments, NotedOnceWithACountAndOthersKept) {
  // This test checks a detected MIME type, application/pdf, and therefore asks for the system's
  // database; the other list test does not need it.
  Session session(true);
  const fs::path list = session.data / "recently-used.xbel";
  EXPECT_EQ(platform::recently_used_path(), list);
  write_text(list, kForeignList);

  // The same document is noted twice on purpose: the second call must raise the count of the
  // existing bookmark to 2, not append a third bookmark to the list.
  ASSERT_TRUE(platform::add_recent_document("/tmp/board sheet.pdf", "Tessarine", "'tessarine %u'"));
  ASSERT_TRUE(platform::add_recent_document("/tmp/board sheet.pdf", "Tessarine", "'tessarine %u'"));

  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(QByteArray::fromStdString(read_text(list))));
  QDomNodeList bookmarks = doc.documentElement().elementsByTagName("bookmark");
  ASSERT_EQ(bookmarks.size(), 2);
  // The foreign bookmark stays in first place and the new one follows it, which is why the two can
  // be addressed by index.
  EXPECT_EQ(bookmarks.at(0).toElement().attribute("href"), "file:///home/u/other.txt");
  QDomElement ours = bookmarks.at(1).toElement();
  EXPECT_EQ(ours.attribute("href"), "file:///tmp/board%20sheet.pdf");
  QDomNodeList apps = ours.elementsByTagName("bookmark:application");
  ASSERT_EQ(apps.size(), 1);
  EXPECT_EQ(apps.at(0).toElement().attribute("name"), "Tessarine");
  EXPECT_EQ(apps.at(0).toElement().attribute("count"), "2");
  EXPECT_EQ(ours.elementsByTagName("mime:mime-type").at(0).toElement().attribute("type"),
            "application/pdf")
      << read_text(list);
  // Our own count is 2, so a "3" in the raw file can only be the one from the foreign entry.
  EXPECT_NE(read_text(list).find("count=\"3\""), std::string::npos) << "gedit's entry changed";
}

TEST(RecentDocuments, AListThatCannotBeReadIsLeftAlone) {
  Session session;
  const fs::path list = session.data / "recently-used.xbel";
  // The XML breaks off inside an attribute. The call has to fail and leave these exact bytes,
  // because writing a fresh list would throw away the entries of other programs.
  write_text(list, "<xbel><bookmark href=");
  EXPECT_FALSE(platform::add_recent_document("/tmp/a.png", "Tessarine", "'tessarine %u'"));
  EXPECT_EQ(read_text(list), "<xbel><bookmark href=");

  // No list yet: one is made.
  fs::remove(list);
  ASSERT_TRUE(platform::add_recent_document("/tmp/a.png", "Tessarine", "'tessarine %u'"));
  EXPECT_NE(read_text(list).find("file:///tmp/a.png"), std::string::npos);
}

TEST(UrlScheme, DefaultHandlerLines) {
  // The function under test maps text to text, so no Session is needed. The expected results fix
  // the blank lines too: a new section is set off by one, and an entry added to an existing
  // section goes after its last entry, before the blank line that separates the next section.
  struct Case {
    const char* what;
    const char* before;
    const char* after;
  } cases[] = {
      {"empty file", "", "[Default Applications]\nx-scheme-handler/tessarine=t.desktop\n"},
      {"section added after others", "[Added Associations]\ntext/plain=gedit.desktop\n",
       "[Added Associations]\ntext/plain=gedit.desktop\n\n[Default Applications]\n"
       "x-scheme-handler/tessarine=t.desktop\n"},
      {"entry replaced in place",
       "[Default Applications]\nx-scheme-handler/tessarine=old.desktop\ntext/html=ff.desktop\n",
       "[Default Applications]\nx-scheme-handler/tessarine=t.desktop\ntext/html=ff.desktop\n"},
      {"entry added at the end of its section",
       "[Default Applications]\ntext/html=ff.desktop\n\n[Added Associations]\na/b=c.desktop\n",
       "[Default Applications]\ntext/html=ff.desktop\nx-scheme-handler/tessarine=t.desktop\n\n"
       "[Added Associations]\na/b=c.desktop\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        platform::with_default_application(c.before, "x-scheme-handler/tessarine", "t.desktop")
            .toStdString(),
        c.after)
        << c.what;
  }
}

TEST(UrlScheme, RegisteredOnlyWhenInstalledAndOnlyForSchemes) {
  Session session;
  const QString entry = "app.tessarine.Tessarine.desktop";
  // No applications folder of this session holds the desktop entry yet, so registration is
  // refused.
  auto missing = platform::register_url_scheme("tessarine", entry);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "Cannot register URL scheme until app is installed");

  write_text(session.system / "applications" / entry.toStdString(), "[Desktop Entry]\n");
  EXPECT_EQ(platform::installed_desktop_entry(entry),
            session.system / "applications" / entry.toStdString());
  // The entry is installed by now, so these refusals come from the scheme alone. A scheme starts
  // with a letter and continues with letters, digits, "+", "-" or "."; a line break in it would
  // start a new line in mimeapps.list, and an "=" would end the key early.
  for (const char* bad : {"", "1abc", "x\ntext/html", "a=b", "web page"}) {
    EXPECT_FALSE(platform::register_url_scheme(bad, entry)) << bad;
  }
  // A refused scheme must not even create the file.
  EXPECT_FALSE(fs::exists(session.config / "mimeapps.list"));

  write_text(session.config / "mimeapps.list", "[Default Applications]\ntext/html=ff.desktop\n");
  // The capital letter is deliberate: the scheme is written in lower case, and the text/html line
  // that was already there stays.
  ASSERT_TRUE(platform::register_url_scheme("Tessarine", entry));
  EXPECT_EQ(read_text(session.config / "mimeapps.list"),
            "[Default Applications]\ntext/html=ff.desktop\n"
            "x-scheme-handler/tessarine=app.tessarine.Tessarine.desktop\n");
}
