#pragma once
// libcurl, loaded by the first HTTP request instead of with the program: the library and what
// it brings along (TLS, Kerberos, LDAP, SSH, IDN) cost every start milliseconds of loading and
// relocating, and many starts fetch nothing. Only the functions the HTTP agent calls are looked
// up; the library is initialised once, when loaded.

#include <curl/curl.h>

namespace tessarine::metadata {

struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_free) free;
};

// The library's functions, loaded and initialised by the first call on any thread; none when
// the library or one of the functions cannot be found, or its initialisation failed.
const CurlLibrary* curl_library();

}  // namespace tessarine::metadata
