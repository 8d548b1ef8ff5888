#include "enrich/picture_handover.hpp"

#include <sys/mman.h>

#include <QColorSpace>
#include <cstring>

namespace tessarine::app {

namespace {

// Below this a picture costs less than the page tables and system calls of a mapping of its
// own, and the heap's small bins reuse its room well.
constexpr qsizetype kOwnPagesFrom = 64 * 1024;

struct Mapping {
  void* at;
  size_t bytes;
};

void unmap(void* info) {
  auto* mapping = static_cast<Mapping*>(info);
  ::munmap(mapping->at, mapping->bytes);
  delete mapping;
}

}  // namespace

QImage in_own_pages(const QImage& image) {
  const qsizetype bytes = image.sizeInBytes();
  if (image.isNull() || bytes < kOwnPagesFrom) return image;
  void* at =
      ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return image;
  std::memcpy(at, image.constBits(), size_t(bytes));
  QImage out(static_cast<uchar*>(at), image.width(), image.height(), image.bytesPerLine(),
             image.format(), unmap, new Mapping{at, size_t(bytes)});
  out.setColorTable(image.colorTable());
  out.setDotsPerMeterX(image.dotsPerMeterX());
  out.setDotsPerMeterY(image.dotsPerMeterY());
  out.setDevicePixelRatio(image.devicePixelRatio());
  out.setColorSpace(image.colorSpace());
  return out;
}

}  // namespace tessarine::app
