#include "enrich/heif_library.hpp"

#include <dlfcn.h>
#include <libheif/heif_version.h>

#include <optional>
#include <string>

namespace tessarine::app {

namespace {

template <typename F>
bool find(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  return into != nullptr;
}

std::optional<HeifLibrary> load() {
  // The name the linker would have recorded: the library's major version.
  const std::string soname = "libheif.so." + std::to_string(LIBHEIF_NUMERIC_VERSION >> 24);
  void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  HeifLibrary lib{};
  const bool all =
      find(handle, "heif_context_alloc", lib.context_alloc) &&
      find(handle, "heif_context_free", lib.context_free) &&
      find(handle, "heif_context_read_from_memory_without_copy",
           lib.context_read_from_memory_without_copy) &&
      find(handle, "heif_context_get_primary_image_handle", lib.context_get_primary_image_handle) &&
      find(handle, "heif_image_handle_get_width", lib.image_handle_get_width) &&
      find(handle, "heif_image_handle_get_height", lib.image_handle_get_height) &&
      find(handle, "heif_image_handle_release", lib.image_handle_release) &&
      find(handle, "heif_context_set_max_decoding_threads", lib.context_set_max_decoding_threads) &&
      find(handle, "heif_image_handle_get_number_of_thumbnails",
           lib.image_handle_get_number_of_thumbnails) &&
      find(handle, "heif_image_handle_get_list_of_thumbnail_IDs",
           lib.image_handle_get_list_of_thumbnail_IDs) &&
      find(handle, "heif_image_handle_get_thumbnail", lib.image_handle_get_thumbnail) &&
      find(handle, "heif_decode_image", lib.decode_image) &&
      find(handle, "heif_image_get_plane_readonly", lib.image_get_plane_readonly) &&
      find(handle, "heif_image_get_width", lib.image_get_width) &&
      find(handle, "heif_image_get_height", lib.image_get_height) &&
      find(handle, "heif_image_release", lib.image_release);
  if (!all) {
    ::dlclose(handle);
    return std::nullopt;
  }
  // Kept loaded for the life of the process.
  return lib;
}

}  // namespace

const HeifLibrary* heif_library() {
  static const std::optional<HeifLibrary> lib = load();
  return lib ? &*lib : nullptr;
}

}  // namespace tessarine::app
