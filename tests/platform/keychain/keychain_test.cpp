// Credentials against a real secret store: gnome-keyring-daemon, started by the test on its
// private bus with a keyring of its own in a temporary home, unlocked with a test password.

#include <gtest/gtest.h>

#undef signals
#include <libsecret/secret.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/keychain.hpp"
#include "support/desktop_daemon.hpp"
#include "support/log_capture.hpp"

using namespace tessarine;
using tessarine::testing_support::DesktopDaemon;

namespace {

// At file scope because QCoreApplication keeps a reference to argc and uses argv for as long as it
// lives, which here is until the process ends.
int argc = 1;
char name[] = "test_platform_keychain";
char* argv[] = {name, nullptr};

// Waits up to 20 seconds for a future while running the event loop, which an operation may need in
// order to finish. A plain blocking wait could hold up the very events it depends on.
template <typename T>
T await(QFuture<T> future) {
  QElapsedTimer clock;
  clock.start();
  while (!future.isFinished() && clock.elapsed() < 20'000) QTest::qWait(10);
  EXPECT_TRUE(future.isFinished()) << "the operation never finished";
  return future.result();
}

// Runs a program for up to five seconds and gives its trimmed standard output. A program that
// prints nothing or cannot be started gives an empty string, so callers test for emptiness and not
// for an exit code.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class Keychain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One application serves the whole process, as Qt allows a single instance at a time. It is
    // never deleted.
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
  }

  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // The daemon's keyrings live in the test's home, never in the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The relative names are created below the temporary home, one for each variable set further
    // down.
    for (const char* dir : {"home", "data", "config", "cache", "runtime"}) {
      ASSERT_TRUE(QDir(home_.path()).mkpath(dir));
    }
    // A runtime folder has to be accessible to its owner alone, so the mode is set explicitly and
    // does not depend on the umask.
    QFile::setPermissions(home_.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("HOME", home_.filePath("home"));
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    env.insert("XDG_CACHE_HOME", home_.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
    // With --unlock the daemon takes a password on its standard input and unlocks the login
    // keyring with it, so ordinary reads and writes in these tests need no prompt.
    ASSERT_TRUE(keyring_.start("gnome-keyring-daemon",
                               {"--foreground", "--unlock", "--components=secrets"},
                               "org.freedesktop.secrets", env, "test-password"));
  }

  // The order of these two members matters: they are destroyed in reverse, so the daemon's object
  // goes before the folder that holds its keyrings. Both are new for each test, which therefore
  // starts without items from the one before.
  QTemporaryDir home_;
  DesktopDaemon keyring_;
};

}  // namespace

TEST_F(Keychain, WriteReadCreateAndDelete) {
  test::LogCapture records;
  const QString site = "https://example.com/feed";

  // Two levels of result: the operation itself succeeds, and the optional inside it is empty. A
  // missing item is no error when loading, unlike when erasing.
  EXPECT_FALSE(await(platform::load_credentials(site)).value().has_value());

  // Writing where there is nothing adds an item.
  ASSERT_TRUE(await(platform::store_credentials(site, "ana", "first secret")).ok());
  auto read = await(platform::load_credentials(site));
  ASSERT_TRUE(read.ok()) << read.error().debug();
  ASSERT_TRUE(read.value().has_value());
  EXPECT_EQ(read.value()->account, "ana");
  EXPECT_EQ(read.value()->password, "first secret");

  // Writing again replaces user name and password of the one item.
  ASSERT_TRUE(await(platform::store_credentials(site, "bo", "second secret")).ok());
  read = await(platform::load_credentials(site));
  EXPECT_EQ(read.value()->account, "bo");
  EXPECT_EQ(read.value()->password, "second secret");

  // Creating adds only: an existing item stays as it is.
  auto created = await(platform::create_credentials(site, "cy", "third secret"));
  ASSERT_TRUE(created.ok());
  // Success with the value false means that an item was already there and nothing was written.
  // After the item is erased below, the same call gives true.
  EXPECT_FALSE(created.value());
  EXPECT_EQ(await(platform::load_credentials(site)).value()->password, "second secret");

  ASSERT_TRUE(await(platform::erase_credentials(site)).ok());
  EXPECT_FALSE(await(platform::load_credentials(site)).value().has_value());
  created = await(platform::create_credentials(site, "cy", "third secret"));
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(created.value());
  EXPECT_EQ(await(platform::load_credentials(site)).value()->account, "cy");

  // All three passwords contain the word "secret", so one search covers them all across store,
  // load, create and erase. A new password in this test must contain it too, and no address or
  // account name may.
  for (const std::string& line : records.lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << "a secret in the log: " << line;
  }
}

TEST_F(Keychain, DeletingAnAddressWithoutAnItemIsNotFound) {
  auto erased = await(platform::erase_credentials("https://nothing.example"));
  ASSERT_FALSE(erased.ok());
  // Null unless the error is of the Security kind, hence the check before its fields are read.
  const auto* security = erased.error().security();
  ASSERT_NE(security, nullptr) << erased.error().debug();
  EXPECT_EQ(security->operation, platform::KeychainOperation::Delete);
  EXPECT_EQ(security->status, platform::kKeychainItemNotFound);
  EXPECT_EQ(erased.error().text(), "keychain Delete failed with OSStatus -25300");
  EXPECT_EQ(erased.error().debug(), "Security { operation: Delete, status: -25300 }");
}

TEST_F(Keychain, AddressesAndPasswordsAreKeptExactly) {
  // The length is given explicitly because the first byte is zero; without it the array would be
  // built from a C string and end up empty.
  const QByteArray binary("\x00\xff\xfe\x80 \x01", 6);  // not UTF-8
  struct Case {
    QString address;
    QString account;
    QByteArray password;
  };
  const Case cases[] = {
      {"https://a.example", "ana", binary},
      {"https://a.example/", "ana-slash", "with slash"},  // another address, another item
      {"https://empty.example", "", ""},
      {"https://ünïcode.example", "zoë", "pässwörd"},
  };
  // Everything is stored before anything is read back. If two addresses shared an item, such as
  // the pair differing in the final slash, the later write would replace the earlier and the first
  // comparison would fail.
  for (const Case& c : cases)
    ASSERT_TRUE(await(platform::store_credentials(c.address, c.account, c.password)).ok());
  for (const Case& c : cases) {
    auto read = await(platform::load_credentials(c.address));
    ASSERT_TRUE(read.ok() && read.value().has_value()) << c.address.toStdString();
    EXPECT_EQ(read.value()->account, c.account) << c.address.toStdString();
    EXPECT_EQ(read.value()->password, c.password) << c.address.toStdString();
  }
}

TEST_F(Keychain, ADismissedUnlockPromptIsUserCanceled) {
  ASSERT_TRUE(qEnvironmentVariableIsSet("DISPLAY")) << "the unlock prompt needs an X display";
  ASSERT_TRUE(await(platform::store_credentials("https://locked.example", "ana", "pw")).ok());

  // Lock the keyring, as after a session's idle lock.
  GError* error = nullptr;
  SecretService* service =
      secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  GList* objects = g_list_append(nullptr, collection);
  // The call returns how many objects were locked, so 1 confirms that the default collection
  // really is locked and the following read has to prompt.
  ASSERT_EQ(secret_service_lock_sync(service, objects, nullptr, nullptr, &error), 1);
  // Frees the list cells alone; the collection in it is released by its own unref.
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(service);

  // Not awaited yet: the read cannot finish before the prompt is answered, and the prompt is
  // answered further down in this same thread.
  QFuture<platform::KeychainResult<std::optional<platform::Credentials>>> read =
      platform::load_credentials("https://locked.example");
  // The keyring asks for its password in a prompter window; the user presses Escape.
  QString prompt;
  QElapsedTimer clock;
  clock.start();
  while (prompt.isEmpty() && clock.elapsed() < 15'000) {
    QTest::qWait(100);
    // Looks for any visible window with a name, as the test's display is expected to show no
    // other. Splitting an empty output gives one empty string, so first() is valid and the loop
    // goes on.
    prompt = run("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n').first();
  }
  ASSERT_FALSE(prompt.isEmpty()) << "no unlock prompt appeared";
  QTest::qWait(300);
  // The key is sent twice, once to the window by its id and once to whatever has the focus.
  // xdotool delivers these in different ways, and a program may ignore key events addressed to a
  // window directly.
  run("xdotool", {"key", "--window", prompt, "Escape"});
  run("xdotool", {"key", "Escape"});

  auto answer = await(read);
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().is_user_canceled()) << answer.error().debug();
  EXPECT_EQ(answer.error().text(), "Keychain access was cancelled.");
  EXPECT_EQ(answer.error().debug(), "UserCanceled { operation: Read }");
}

// Needs no daemon, so it stands outside the fixture. Each kind of error is built by hand, and its
// user-facing text and debugging form are compared in full.
TEST(KeychainErrors, TextsAndDebuggingForms) {
  struct Case {
    platform::KeychainError error;
    const char* text;
    const char* debug;
  };
  const Case cases[] = {
      {platform::KeychainError::UserCanceled{platform::KeychainOperation::Create},
       "Keychain access was cancelled.", "UserCanceled { operation: Create }"},
      {platform::KeychainError::Security{platform::KeychainOperation::Update, -25291},
       "keychain Update failed with OSStatus -25291",
       "Security { operation: Update, status: -25291 }"},
      {platform::KeychainError::InvalidResponse{"account was missing from keychain item"},
       "invalid keychain response: account was missing from keychain item",
       "InvalidResponse(\"account was missing from keychain item\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}
