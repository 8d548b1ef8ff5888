/*
 * An acceptor thread takes connections from the listening socket and starts a worker for each,
 * which reads the request head, parses it, records it and passes it to the handler. The mutex
 * covers the recorded requests and the open descriptors, which the workers and the test's thread
 * share. Waits for incoming data last at most 20 ms, so that the loops soon notice the stop flag;
 * the destructor sets it, then joins the acceptor before the workers.
 */
#include "support/local_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace tessarine::testing {

namespace {

bool same_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because std::tolower is undefined for negative char values other
           // than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

SeenRequest parse_request(const std::string& head) {
  SeenRequest r;
  size_t line_end = head.find("\r\n");
  std::string line = head.substr(0, line_end);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters and
  // the target the 2 from position 4.
  size_t a = line.find(' ');
  size_t b = line.find(' ', a + 1);
  r.method = line.substr(0, a);
  r.target = line.substr(a + 1, b - a - 1);
  size_t pos = line_end + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    // A line end right at `pos` is the empty line that closes the headers.
    if (end == std::string::npos || end == pos) break;
    std::string h = head.substr(pos, end - pos);
    size_t colon = h.find(':');
    if (colon != std::string::npos) {
      size_t v = h.find_first_not_of(' ', colon + 1);
      r.headers.emplace_back(h.substr(0, colon), v == std::string::npos ? "" : h.substr(v));
    }
    pos = end + 2;
  }
  return r;
}

}  // namespace

std::string SeenRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (same_nocase(n, name)) return v;
  }
  return {};
}

size_t SeenRequest::count(std::string_view name) const {
  return static_cast<size_t>(std::count_if(
      headers.begin(), headers.end(), [&](const auto& h) { return same_nocase(h.first, name); }));
}

bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would end the whole test
    // program. A partial write just goes round the loop again with the rest.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return !stopping_;
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 64) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  acceptor_.join();
  {
    // Wakes workers blocked in a send. The descriptors are only shut down, since each worker
    // closes its own, and the lock is released before the joins because a worker needs it to
    // finish.
    std::lock_guard lock(mutex_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& w : workers_) w.join();
  ::close(listen_fd_);
}

std::string LocalHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<SeenRequest> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::accept_loop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    open_fds_.push_back(fd);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void LocalHttpServer::serve(int fd) {
  std::string head;
  char buf[4096];
  // Stops at the blank line, at 64 KiB, when the peer closes or when the server stops; without a
  // blank line the handler is not run.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  if (head.find("\r\n\r\n") != std::string::npos) {
    SeenRequest request = parse_request(head);
    {
      // Recorded before the handler answers, so a client that has its response already finds the
      // request in requests().
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Connection c(fd, stopping_);
    handler_(request, c);
  }
  ::shutdown(fd, SHUT_WR);
  // Let the client read everything before the socket goes; give up when it stays silent.
  for (int i = 0; i < 50 && !stopping_; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
  }
  // Erasing and closing under one lock keeps the destructor from shutting down a number the system
  // has already reused.
  std::lock_guard lock(mutex_);
  open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
  ::close(fd);
}

std::string http_response(int status, std::string_view extra_headers, std::string_view body) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
  r += extra_headers;
  r += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  r += body;
  return r;
}

}  // namespace tessarine::testing
