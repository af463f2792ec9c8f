/*
 * Opens libcurl at run time through SDL and fills one table of function pointers for the whole
 * process. The first Curl() call reads the name UseCurlLibrary may have set, looks up each
 * function, then initialises the library. The outcome is kept, failure included, so a pointer may
 * be null unless ok is true.
 */
#include "engine/curl_api.h"

#include <SDL.h>

#include <type_traits>

namespace engine {
namespace {

std::string& LibraryName() {
  static std::string name = "libcurl.so.4";
  return name;
}

}  // namespace

void UseCurlLibrary(std::string name) { LibraryName() = std::move(name); }

const CurlApi& Curl() {
  // The language runs a static's initialiser once and makes other threads wait for it, so none
  // sees a half-filled table.
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = SDL_LoadObject(LibraryName().c_str());
    if (!lib) {
      a.error = std::string("libcurl cannot be loaded: ") + SDL_GetError();
      return a;
    }
    bool all = true;
    auto get = [&](auto& fn, const char* name) {
      // decltype(fn) is a reference to the pointer type; the reference is stripped to give a type
      // the symbol can be cast to.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
      all = all && fn;
    };
    get(a.global_init, "curl_global_init");
    get(a.easy_init, "curl_easy_init");
    get(a.easy_setopt, "curl_easy_setopt");
    get(a.easy_getinfo, "curl_easy_getinfo");
    get(a.easy_strerror, "curl_easy_strerror");
    get(a.easy_cleanup, "curl_easy_cleanup");
    get(a.slist_append, "curl_slist_append");
    get(a.slist_free_all, "curl_slist_free_all");
    get(a.url, "curl_url");
    get(a.url_set, "curl_url_set");
    get(a.url_get, "curl_url_get");
    get(a.url_cleanup, "curl_url_cleanup");
    get(a.free, "curl_free");
    get(a.multi_init, "curl_multi_init");
    get(a.multi_add_handle, "curl_multi_add_handle");
    get(a.multi_remove_handle, "curl_multi_remove_handle");
    get(a.multi_perform, "curl_multi_perform");
    get(a.multi_info_read, "curl_multi_info_read");
    get(a.multi_poll, "curl_multi_poll");
    get(a.multi_wakeup, "curl_multi_wakeup");
    get(a.multi_strerror, "curl_multi_strerror");
    get(a.multi_cleanup, "curl_multi_cleanup");
    // Checked before global_init is called, since that pointer may itself be null.
    if (!all)
      a.error = "libcurl lacks functions the network client needs (too old)";
    else if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      a.error = "libcurl could not be initialised";
    else
      a.ok = true;
    return a;
  }();
  return api;
}

}  // namespace engine
