#include "main_window/allocator.hpp"

#include <cstddef>  // defines __GLIBC__ on glibc systems
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessarine::app {

void tune_allocator() {
#if defined(__GLIBC__)
  // Blocks below 32 MiB come from the heap, which grows 64 MiB beyond each request and keeps
  // up to 128 MiB free before it is trimmed.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace tessarine::app
