#pragma once
// One running instance per set of application data: a second start hands the files it was given
// to the running instance over a local socket and ends.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;

namespace tessarine {

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(const QString& key, QObject* parent = nullptr);
  ~InstanceChannel() override;

  // When an instance for the same key is running, sends it `urls` and answers true. Otherwise
  // starts listening and answers false; each later instance's URLs then reach `deliver` as one
  // event, on the main thread.
  bool forward_or_listen(const QStringList& urls, std::function<void(QStringList)> deliver);

  // The socket's path for a key: private to the user.
  static QString socket_path(const QString& key);

 private:
  QString path_;
  QLocalServer* server_ = nullptr;
  std::function<void(QStringList)> deliver_;
};

// The open-URLs texts for command-line arguments: "file://" URLs pass as they are, everything
// else is a path (relative to `cwd`) turned into a percent-encoded "file://" URL.
QStringList command_line_urls(const QStringList& arguments, const QString& cwd);

}  // namespace tessarine
