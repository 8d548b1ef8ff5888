#pragma once
// The font configuration, read on a thread of its own while the toolkit starts. Fontconfig reads
// its configuration (dozens of XML files) and the caches of every font folder the first time a
// text is measured, on the main thread, in the middle of building the window; started first
// thing, that work is done by the time the window needs its first font.

#include <thread>

namespace tessarine::app {

class FontConfigWarmup {
 public:
  FontConfigWarmup();
  ~FontConfigWarmup();
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

 private:
  std::thread thread_;
};

}  // namespace tessarine::app
