#include "curl_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace tessarine::metadata {

namespace {

// The name every libcurl since 7.16 carries.
constexpr const char* kSoname = "libcurl.so.4";

template <typename F>
bool find(void* handle, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(handle, name));
  return into != nullptr;
}

std::optional<CurlLibrary> load() {
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  CurlLibrary lib{};
  decltype(&::curl_global_init) global_init = nullptr;
  const bool all = find(handle, "curl_global_init", global_init) &&
                   find(handle, "curl_easy_init", lib.easy_init) &&
                   find(handle, "curl_easy_setopt", lib.easy_setopt) &&
                   find(handle, "curl_easy_perform", lib.easy_perform) &&
                   find(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                   find(handle, "curl_easy_strerror", lib.easy_strerror) &&
                   find(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                   find(handle, "curl_slist_append", lib.slist_append) &&
                   find(handle, "curl_slist_free_all", lib.slist_free_all) &&
                   find(handle, "curl_url", lib.url) && find(handle, "curl_url_set", lib.url_set) &&
                   find(handle, "curl_url_get", lib.url_get) &&
                   find(handle, "curl_url_cleanup", lib.url_cleanup) &&
                   find(handle, "curl_free", lib.free);
  if (!all || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    ::dlclose(handle);
    return std::nullopt;
  }
  // Kept loaded for the life of the process.
  return lib;
}

}  // namespace

const CurlLibrary* curl_library() {
  static const std::optional<CurlLibrary> lib = load();
  return lib ? &*lib : nullptr;
}

}  // namespace tessarine::metadata
