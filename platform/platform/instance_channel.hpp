#pragma once
// One running instance per set of application data: a second start hands the files it was given
// and its launcher's activation token to the running instance over a local socket and ends; the
// running one brings its window forward. The socket is a plain Unix stream socket at a path
// only the user can reach.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tessarine::platform {

// What a second start asks of the running instance.
struct InstanceRequest {
  QStringList urls;
  bool activate = false;  // bring the window forward (every start since this field exists)
  QString token;          // the second start's launcher token; empty when it had none
};

class InstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit InstanceChannel(const QString& key, QObject* parent = nullptr);
  ~InstanceChannel() override;

  // When an instance for the same key is running, sends it `request` and answers true.
  // Otherwise starts listening and answers false; each later instance's request then reaches
  // `deliver` as one event, on the main thread.
  bool forward_or_listen(const InstanceRequest& request,
                         std::function<void(InstanceRequest)> deliver);

  // The bytes sent for a request, and a request read back from them. Lines of URLs; a first
  // line "\x01activate <token>" asks for the window (no URL starts with a control character).
  static QByteArray encode(const InstanceRequest& request);
  static InstanceRequest decode(const QByteArray& data);

  // The socket's path for a key: private to the user.
  static QString socket_path(const QString& key);

 private:
  void read_request(int client);

  QString path_;
  int listening_ = -1;
  std::function<void(InstanceRequest)> deliver_;
};

// The open-URLs texts for command-line arguments: URLs ("file://", or any "scheme://" as a
// desktop entry's %U passes them) pass as they are, everything else is a path (relative to
// `cwd`) turned into a percent-encoded "file://" URL.
QStringList command_line_urls(const QStringList& arguments, const QString& cwd);

}  // namespace tessarine::platform
