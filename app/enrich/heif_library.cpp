/*
 * Finds libheif at run time and fills a table of its function pointers. The outcome, success or
 * failure, is settled by the first call and kept for the whole process, so callers have to check
 * for null before they use the table.
 */
#include "enrich/heif_library.hpp"

#include <libheif/heif_version.h>

#include <optional>
#include <string>

#include "tessarine/base/shared_library.hpp"

namespace tessarine::app {

namespace {

// The top byte of the numeric version is the major number: 0x01000000 >> 24 is 1, which gives
// "libheif.so.1".
std::optional<HeifLibrary> load() {
  // The name the linker would have recorded: the library's major version.
  const std::string soname = "libheif.so." + std::to_string(LIBHEIF_NUMERIC_VERSION >> 24);
  return load_functions<HeifLibrary>(soname.c_str(), [](const SharedLibrary& so, HeifLibrary& lib) {
    // The chain stops at the first name that is not found, and the lookup as a whole then fails. A
    // field added to HeifLibrary needs its line here too, or its pointer is never looked up.
    return so.find("heif_context_alloc", lib.context_alloc) &&
           so.find("heif_context_free", lib.context_free) &&
           so.find("heif_context_read_from_memory_without_copy",
                   lib.context_read_from_memory_without_copy) &&
           so.find("heif_context_get_primary_image_handle", lib.context_get_primary_image_handle) &&
           so.find("heif_image_handle_get_width", lib.image_handle_get_width) &&
           so.find("heif_image_handle_get_height", lib.image_handle_get_height) &&
           so.find("heif_image_handle_release", lib.image_handle_release) &&
           so.find("heif_context_set_max_decoding_threads", lib.context_set_max_decoding_threads) &&
           so.find("heif_image_handle_get_number_of_thumbnails",
                   lib.image_handle_get_number_of_thumbnails) &&
           so.find("heif_image_handle_get_list_of_thumbnail_IDs",
                   lib.image_handle_get_list_of_thumbnail_IDs) &&
           so.find("heif_image_handle_get_thumbnail", lib.image_handle_get_thumbnail) &&
           so.find("heif_decode_image", lib.decode_image) &&
           so.find("heif_image_get_plane_readonly", lib.image_get_plane_readonly) &&
           so.find("heif_image_get_width", lib.image_get_width) &&
           so.find("heif_image_get_height", lib.image_get_height) &&
           so.find("heif_image_release", lib.image_release);
  });
}

}  // namespace

const HeifLibrary* heif_library() {
  // Initialising a local static is thread-safe: threads that arrive together wait for one load. A
  // failure is kept as well, so the library is not searched for again.
  static const std::optional<HeifLibrary> lib = load();
  return lib ? &*lib : nullptr;
}

}  // namespace tessarine::app
