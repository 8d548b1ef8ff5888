#pragma once
// A private temporary folder for a benchmark's files, removed with its content when the value
// goes away, and also when the program ends any other way (a crash, an abort, a kill): large
// generated libraries must never be left behind on a shared disk.

#include <sys/types.h>

#include <filesystem>

namespace tessarine::bench {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  // The write end of the pipe a watching process waits on; it reads end of file once this
  // process is gone however it ended, and then removes the folder.
  int keepalive_ = -1;
  pid_t watcher_ = -1;
};

}  // namespace tessarine::bench
