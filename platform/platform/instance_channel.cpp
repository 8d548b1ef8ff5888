#include "platform/instance_channel.hpp"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QUrl>

namespace tessarine::platform {

namespace {
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 3000;
const QByteArray kActivateLine = QByteArrayLiteral(
    "\x01"
    "activate ");
}  // namespace

InstanceChannel::InstanceChannel(const QString& key, QObject* parent)
    : QObject(parent), path_(socket_path(key)) {}

InstanceChannel::~InstanceChannel() {
  if (server_) server_->close();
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

bool InstanceChannel::forward_or_listen(const InstanceRequest& request,
                                        std::function<void(InstanceRequest)> deliver) {
  // Two instances started together must not both become the first one.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  lock.tryLock(5000);

  QLocalSocket socket;
  socket.connectToServer(path_);
  if (socket.waitForConnected(kConnectMs)) {
    socket.write(encode(request));
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWriteMs)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteMs);
    return true;
  }

  deliver_ = std::move(deliver);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path_);  // a socket left behind by an instance that crashed
  if (!server_->listen(path_)) return false;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      auto* buffer = new QByteArray;
      connect(client, &QLocalSocket::readyRead, client,
              [client, buffer] { *buffer += client->readAll(); });
      connect(client, &QLocalSocket::disconnected, this, [this, client, buffer] {
        *buffer += client->readAll();
        InstanceRequest request = decode(*buffer);
        delete buffer;
        client->deleteLater();
        if ((request.activate || !request.urls.isEmpty()) && deliver_) {
          deliver_(std::move(request));
        }
      });
    }
  });
  return false;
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
