#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one request per
// connection, the handler writes the whole response itself (so it can misbehave on purpose).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tessarine::testing {

struct SeenRequest {
  std::string method;
  std::string target;  // as written on the request line (absolute form through a proxy)
  std::vector<std::pair<std::string, std::string>> headers;
  // The value of the first header with this name (any letter case), "" when absent.
  std::string header(std::string_view name) const;
  size_t count(std::string_view name) const;
};

class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // False once the peer has gone or the server is stopping.
  bool send(std::string_view bytes);

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
};

using Handler = std::function<void(const SeenRequest&, Connection&)>;

class LocalHttpServer {
 public:
  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:{port}{path}"
  std::string url(std::string_view path) const;
  std::vector<SeenRequest> requests() const;

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<SeenRequest> requests_;
  std::vector<std::thread> workers_;
  std::vector<int> open_fds_;
  std::thread acceptor_;
};

// "HTTP/1.1 {status} X", the extra header lines (each ending in "\r\n"), Content-Length,
// "Connection: close", a blank line and the body.
std::string http_response(int status, std::string_view extra_headers, std::string_view body);

}  // namespace tessarine::testing
