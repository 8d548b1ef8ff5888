#include "platform/instance_channel.hpp"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QUrl>

namespace tessarine {

namespace {
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 3000;
}  // namespace

InstanceChannel::InstanceChannel(const QString& key, QObject* parent)
    : QObject(parent), path_(socket_path(key)) {}

InstanceChannel::~InstanceChannel() {
  if (server_) server_->close();
}

QString InstanceChannel::socket_path(const QString& key) {
  QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  return QDir(dir).filePath(QStringLiteral("tessarine-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

bool InstanceChannel::forward_or_listen(const QStringList& urls,
                                        std::function<void(QStringList)> deliver) {
  // Two instances started together must not both become the first one.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  lock.tryLock(5000);

  QLocalSocket socket;
  socket.connectToServer(path_);
  if (socket.waitForConnected(kConnectMs)) {
    QByteArray data;
    for (const QString& url : urls) data += url.toUtf8() + '\n';
    socket.write(data);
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
      connect(client, &QLocalSocket::readyRead, client, [client, buffer] { *buffer += client->readAll(); });
      connect(client, &QLocalSocket::disconnected, this, [this, client, buffer] {
        *buffer += client->readAll();
        QStringList urls;
        for (const QByteArray& line : buffer->split('\n')) {
          if (!line.isEmpty()) urls << QString::fromUtf8(line);
        }
        delete buffer;
        client->deleteLater();
        if (!urls.isEmpty() && deliver_) deliver_(urls);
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
    if (arg.startsWith(QStringLiteral("file://"))) {
      out << arg;
      continue;
    }
    QString absolute = QDir::isAbsolutePath(arg) ? arg : QDir(cwd).filePath(arg);
    out << QString::fromLatin1(QUrl::fromLocalFile(QDir::cleanPath(absolute)).toEncoded());
  }
  return out;
}

}  // namespace tessarine
