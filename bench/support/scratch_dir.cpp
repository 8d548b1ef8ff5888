#include "scratch_dir.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tessarine::bench {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "tessarine-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  path_ = tmpl;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;  // the destructor still removes the folder
  // The child may start while other threads run: until exec it only makes calls that are safe
  // after fork, with every string prepared here.
  const std::string folder = path_.string();
  const char* argv[] = {"rm", "-rf", "--", folder.c_str(), nullptr};
  watcher_ = ::fork();
  if (watcher_ == 0) {
    // Holding no other descriptor of the parent, so that no pipe or socket of its stays open.
    for (int fd = 0; fd < 1024; ++fd) {
      if (fd != fds[0]) ::close(fd);
    }
    ::setsid();  // a Ctrl+C meant for the benchmark does not stop the clean-up
    char byte;
    while (::read(fds[0], &byte, 1) != 0) {
    }
    ::execv("/bin/rm", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(fds[0]);
  if (watcher_ < 0) {
    ::close(fds[1]);
    return;
  }
  keepalive_ = fds[1];
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (keepalive_ >= 0) ::close(keepalive_);
  if (watcher_ > 0) ::waitpid(watcher_, nullptr, 0);
}

}  // namespace tessarine::bench
