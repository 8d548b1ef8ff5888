/*
 * Binds the libcurl functions at run time and keeps them in one table. The outcome is settled
 * once: a load that failed is not tried again.
 */
#include "curl_library.hpp"

#include <optional>

#include "tessarine/base/shared_library.hpp"

namespace tessarine::metadata {

namespace {

// The name every libcurl since 7.16 carries.
constexpr const char* kSoname = "libcurl.so.4";

std::optional<CurlLibrary> load() {
  return load_functions<CurlLibrary>(kSoname, [](const SharedLibrary& so, CurlLibrary& lib) {
    decltype(&::curl_global_init) global_init = nullptr;
    // The && chain runs global_init last, once each symbol is found, so a library that lacks
    // curl_url is rejected uninitialised. It is needed only here and so stays out of the table.
    return so.find("curl_global_init", global_init) && so.find("curl_easy_init", lib.easy_init) &&
           so.find("curl_easy_setopt", lib.easy_setopt) &&
           so.find("curl_easy_perform", lib.easy_perform) &&
           so.find("curl_easy_getinfo", lib.easy_getinfo) &&
           so.find("curl_easy_strerror", lib.easy_strerror) &&
           so.find("curl_easy_cleanup", lib.easy_cleanup) &&
           so.find("curl_slist_append", lib.slist_append) &&
           so.find("curl_slist_free_all", lib.slist_free_all) && so.find("curl_url", lib.url) &&
           so.find("curl_url_set", lib.url_set) && so.find("curl_url_get", lib.url_get) &&
           so.find("curl_url_cleanup", lib.url_cleanup) && so.find("curl_free", lib.free) &&
           global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
}

}  // namespace

const CurlLibrary* curl_library() {
  // Initialising a local static is thread-safe: concurrent first callers wait for the one load.
  static const std::optional<CurlLibrary> lib = load();
  return lib ? &*lib : nullptr;
}

}  // namespace tessarine::metadata
