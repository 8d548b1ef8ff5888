#include "ui/free_memory.hpp"

#include <cstddef>  // defines __GLIBC__ on glibc systems
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessarine::app {

void release_free_memory() {
#if defined(__GLIBC__)
  // Every arena, and the free pages inside them too, not only the tops of the heaps.
  malloc_trim(0);
#endif
}

void keep_little_free_memory() {
#if defined(__GLIBC__)
  // The thresholds stay fixed (set at all, they no longer follow the sizes freed): blocks of
  // 32 MiB and more keep pages of their own, as at the start.
  mallopt(M_TOP_PAD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
}

}  // namespace tessarine::app
