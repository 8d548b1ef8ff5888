#pragma once
// libheif, loaded when the first HEIF picture (HEIC, AVIF) is decoded instead of with the
// program: the library and the codecs it brings along (x265, libde265, dav1d, aom) cost every
// start milliseconds of loading and relocating, and most starts decode no HEIF picture at all.
// Only the functions the decoder calls are looked up.

#include <libheif/heif.h>

namespace tessarine::app {

struct HeifLibrary {
  decltype(&::heif_context_alloc) context_alloc;
  decltype(&::heif_context_free) context_free;
  decltype(&::heif_context_read_from_memory_without_copy) context_read_from_memory_without_copy;
  decltype(&::heif_context_get_primary_image_handle) context_get_primary_image_handle;
  decltype(&::heif_context_set_max_decoding_threads) context_set_max_decoding_threads;
  decltype(&::heif_image_handle_get_width) image_handle_get_width;
  decltype(&::heif_image_handle_get_height) image_handle_get_height;
  decltype(&::heif_image_handle_release) image_handle_release;
  decltype(&::heif_image_handle_get_number_of_thumbnails) image_handle_get_number_of_thumbnails;
  decltype(&::heif_image_handle_get_list_of_thumbnail_IDs) image_handle_get_list_of_thumbnail_IDs;
  decltype(&::heif_image_handle_get_thumbnail) image_handle_get_thumbnail;
  decltype(&::heif_decode_image) decode_image;
  decltype(&::heif_image_get_plane_readonly) image_get_plane_readonly;
  decltype(&::heif_image_get_width) image_get_width;
  decltype(&::heif_image_get_height) image_get_height;
  decltype(&::heif_image_release) image_release;
};

// The library's functions, loaded by the first call on any thread; none when the library (of
// the major version the program was built with) or one of the functions cannot be found.
const HeifLibrary* heif_library();

}  // namespace tessarine::app
