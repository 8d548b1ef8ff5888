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

}  // namespace tessarine::app
