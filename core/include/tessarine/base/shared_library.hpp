#pragma once
// A system library opened when it is first needed rather than with the program, and its
// functions looked up by name. Once its callers have found what they need they keep it: a kept
// library stays loaded for the life of the process; one not kept is closed again.

#include <dlfcn.h>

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

}  // namespace tessarine
