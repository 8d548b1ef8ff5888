#include "fuzz_targets.hpp"
#include "tessarine/library/store/image_size.hpp"
#include "tessarine/library/store/sniff.hpp"

namespace tessarine::fuzz {

// The start of a picture file: its kind and its size.
int picture_headers(const uint8_t* data, size_t size) {
  (void)store::sniff_image_type({data, size}, "png");
  (void)store::sniff_pdf({data, size}, "");
  (void)store::image_size_of_bytes({data, size});
  return 0;
}

}  // namespace tessarine::fuzz
