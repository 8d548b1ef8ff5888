#include "platform/instance_channel.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine::platform {

namespace {
constexpr int kLockMs = 5000;
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 3000;
const QByteArray kActivateLine = QByteArrayLiteral(
    "\x01"
    "activate ");
}  // namespace

InstanceChannel::InstanceChannel(const QString& key, QObject* parent)
    : QObject(parent), path_(socket_path(key)) {}

InstanceChannel::~InstanceChannel() {
  // The socket goes with the instance that listened on it.
  if (listening_ < 0) return;
  ::unlink(QFile::encodeName(path_).constData());
  ::close(listening_);
}

QString InstanceChannel::socket_path(const QString& key) {
  QByteArray digest =
      QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  return QDir(dir).filePath(
      QStringLiteral("tessarine-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

QByteArray InstanceChannel::encode(const InstanceRequest& request) {
  QByteArray data;
  if (request.activate) {
    // A token is one line of printable text; anything else is not passed on.
    QByteArray token = request.token.toUtf8();
    if (token.contains('\n') || token.contains('\r')) token.clear();
    data += kActivateLine + token + '\n';
  }
  for (const QString& url : request.urls) data += url.toUtf8() + '\n';
  return data;
}

InstanceRequest InstanceChannel::decode(const QByteArray& data) {
  InstanceRequest out;
  QList<QByteArray> lines = data.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (i == 0 && line.startsWith(kActivateLine)) {
      out.activate = true;
      out.token = QString::fromUtf8(line.mid(kActivateLine.size()));
      continue;
    }
    if (!line.isEmpty()) out.urls << QString::fromUtf8(line);
  }
  return out;
}

namespace {

// Holds an exclusive lock on the file at `path` while it lives, waiting up to `wait_ms` for it.
// A plain advisory lock, which the system releases when its holder ends, also by a crash:
// nothing is written (a lock file that records its holder is flushed to the disk, which costs a
// start milliseconds on a busy disk). A lock that cannot be had (a file of another user) is not
// held, and the start goes on as it would without one.
class StartLock {
 public:
  StartLock(const QByteArray& path, int wait_ms)
      : fd_(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ < 0) return;
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= wait_ms) return;
      ::usleep(10'000);
    }
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_;
};

// A stream socket to the running instance's path; -1 when none of this user's answers within
// the time.
int connect_to(const QByteArray& path) {
  sockaddr_un address{};
  if (path.size() >= qsizetype(sizeof address.sun_path)) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // A server whose queue is full lets the connection wait.
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    if ((errno != EAGAIN && errno != EINPROGRESS) || ::poll(&p, 1, kConnectMs) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      ::close(fd);
      return -1;
    }
  }
  // Only an instance of this user is handed the request: where the path is in a shared
  // temporary folder, a socket another user put there first is not the program's.
  ucred peer{};
  socklen_t peer_size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) != 0 || peer.uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void write_all(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    pollfd p{fd, POLLOUT, 0};
    if (n < 0 && errno == EAGAIN && ::poll(&p, 1, kWriteMs) == 1) continue;
    return;
  }
}

// A listening socket at `path` that only this user can reach: bound in a private folder beside
// it, made private there and moved into place, so it is never reachable by others, not even
// for a moment. A socket left behind by an instance that crashed is replaced.
int listen_at(const QString& path) {
  const QByteArray final_path = QFile::encodeName(path);
  QByteArray folder = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
  if (!::mkdtemp(folder.data())) return -1;
  const QByteArray temporary = folder + "/s";
  sockaddr_un address{};
  int fd = -1;
  if (temporary.size() < qsizetype(sizeof address.sun_path)) {
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, temporary.constData(), size_t(temporary.size()));
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  }
  const bool ok = fd >= 0 &&
                  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::chmod(temporary.constData(), S_IRWXU) == 0 && ::listen(fd, 50) == 0 &&
                  ::rename(temporary.constData(), final_path.constData()) == 0;
  ::unlink(temporary.constData());
  ::rmdir(folder.constData());
  if (!ok && fd >= 0) ::close(fd);
  return ok ? fd : -1;
}

}  // namespace

bool InstanceChannel::forward_or_listen(const InstanceRequest& request,
                                        std::function<void(InstanceRequest)> deliver) {
  // Two instances started together must not both become the first one. The lock has a name of
  // its own: earlier versions kept a lock file of another kind at "<socket>.lock", and would
  // wait out their time on the empty file this one leaves.
  StartLock lock(QFile::encodeName(path_ + QStringLiteral(".start-lock")), kLockMs);

  // Plain sockets rather than Qt's local sockets: Qt Network and what it links (Kerberos,
  // proxies) would be loaded by every start for this alone. The bytes are the same.
  if (const int running = connect_to(QFile::encodeName(path_)); running >= 0) {
    write_all(running, encode(request));
    ::close(running);
    return true;
  }

  deliver_ = std::move(deliver);
  listening_ = listen_at(path_);
  if (listening_ < 0) return false;
  auto* incoming = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
  connect(incoming, &QSocketNotifier::activated, this, [this] {
    while (true) {
      const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) break;
      read_request(client);
    }
  });
  return false;
}

void InstanceChannel::read_request(int client) {
  auto* readable = new QSocketNotifier(client, QSocketNotifier::Read, this);
  auto buffer = std::make_shared<QByteArray>();
  connect(readable, &QSocketNotifier::activated, this, [this, readable, buffer, client] {
    char chunk[4096];
    while (true) {
      const ssize_t n = ::read(client, chunk, sizeof chunk);
      if (n > 0) {
        buffer->append(chunk, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      break;  // the sender is done (or gone)
    }
    readable->setEnabled(false);
    readable->deleteLater();
    ::close(client);
    InstanceRequest request = decode(*buffer);
    if ((request.activate || !request.urls.isEmpty()) && deliver_) deliver_(std::move(request));
  });
}

QStringList command_line_urls(const QStringList& arguments, const QString& cwd) {
  QStringList out;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg.isEmpty()) continue;
    static const QRegularExpression kUrl(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (kUrl.match(arg).hasMatch()) {
      out << arg;
      continue;
    }
    QString absolute = QDir::isAbsolutePath(arg) ? arg : QDir(cwd).filePath(arg);
    out << QString::fromLatin1(QUrl::fromLocalFile(QDir::cleanPath(absolute)).toEncoded());
  }
  return out;
}

}  // namespace tessarine::platform
