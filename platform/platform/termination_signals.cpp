/*
 * Turns a signal into an ordinary event loop callback through a non-blocking pipe. The handler
 * writes one byte to the end held in g_write_end, the socket notifier on the other end wakes
 * drain(), and drain() empties the pipe and calls quit_. Both ends are process globals because a
 * signal handler gets no object pointer.
 */
#include "platform/termination_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace tessarine::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, as the handler sees it (-1: none).
std::atomic<int> g_write_end{-1};
int g_read_end = -1;

void on_termination_signal(int signal_number) {
  // write() may change errno while the interrupted code has yet to read its own.
  const int saved = errno;
  const int fd = g_write_end.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = static_cast<char>(signal_number);
    // A full pipe already holds a quit to come.
    (void)!::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
  int fds[2];
  // Without a pipe no handler is installed, and the signals keep the action they had.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_read_end = fds[0];
  g_write_end.store(fds[1]);
  notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
  struct sigaction action {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) ::sigaction(s, &action, nullptr);
  const int write_end = g_write_end.exchange(-1);
  if (write_end >= 0) ::close(write_end);
  // The notifier goes before the descriptor it watches is closed.
  delete notifier_;
  if (g_read_end >= 0) ::close(g_read_end);
  g_read_end = -1;
}

void TerminationSignals::drain() {
  // Reads until the empty pipe returns -1, so signals that arrived together make one call of
  // quit_.
  char bytes[64];
  bool any = false;
  while (::read(g_read_end, bytes, sizeof bytes) > 0) any = true;
  if (any && quit_) quit_();
}

}  // namespace tessarine::platform
