#pragma once
// A system library opened when it is first needed rather than with the program, and its
// functions looked up by name. Once its callers have found what they need they keep it: a kept
// library stays loaded for the life of the process; one not kept is closed again.

#include <dlfcn.h>

#include <optional>

namespace tessarine {

class SharedLibrary {
 public:
  // Opens the library by the name the linker would have recorded (its soname).
  explicit SharedLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
  ~SharedLibrary() {
    if (handle_ && !kept_) ::dlclose(handle_);
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Points `into` at the function `name`; false when the library lacks it.
  template <typename F>
  bool find(const char* name, F& into) const {
    into = reinterpret_cast<F>(::dlsym(handle_, name));
    return into != nullptr;
  }
  void keep() { kept_ = true; }

 private:
  void* handle_;
  bool kept_ = false;
};

// The table of functions `Functions` of the library `soname`, filled in by
// `find_all(library, functions)`, which says whether it found them all; the library then stays
// loaded. Nothing when the library or one of its functions is missing.
template <typename Functions, typename FindAll>
std::optional<Functions> load_functions(const char* soname, FindAll&& find_all) {
  SharedLibrary so(soname);
  Functions functions{};
  if (!so.loaded() || !find_all(static_cast<const SharedLibrary&>(so), functions))
    return std::nullopt;
  so.keep();
  return functions;
}

}  // namespace tessarine
