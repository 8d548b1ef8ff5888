/*
 * Checks which folders app_dirs picks for data and cache from four environment variables. A case
 * sets them through a guard that restores the old values before the next case starts.
 * TESSARINE_HOME comes first, then the XDG variables, then folders below HOME.
 */
#include "store/app_dirs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

using namespace tessarine;
using namespace tessarine::app;

namespace {

// Sets or clears the variables for one case and puts the old values back afterwards.
class Env {
 public:
  // Only the first value seen for a name is saved, so setting it twice still restores the
  // original. A null value removes the variable.
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Env() {
    // Reusing set is fine during the loop: the names are already in saved_, so the map does not
    // change.
    for (auto& [name, value] : saved_) set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

// An empty TESSARINE_HOME still counts as set and gives relative folders. A relative or empty XDG
// value is ignored.
TEST(AppDirs, ResolvedFromTheEnvironment) {
  struct Case {
    const char* home;
    const char* xdg_data;
    const char* xdg_cache;
    const char* own;
    const char* data;
    const char* cache;
  } cases[] = {
      {"/h", nullptr, nullptr, "/t", "/t/data", "/t/cache"},
      {"/h", "/x/d", "/x/c", "", "data", "cache"},
      {"/h", nullptr, nullptr, nullptr, "/h/.local/share/Tessarine", "/h/.cache/Tessarine"},
      {"/h", "/x/d", "/x/c", nullptr, "/x/d/Tessarine", "/x/c/Tessarine"},
      {"/h", "rel/d", "", nullptr, "/h/.local/share/Tessarine", "/h/.cache/Tessarine"},
  };
  for (const auto& c : cases) {
    Env env;
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.xdg_data);
    env.set("XDG_CACHE_HOME", c.xdg_cache);
    env.set("TESSARINE_HOME", c.own);
    AppDirs dirs = app_dirs();
    EXPECT_EQ(dirs.data, c.data) << (c.own ? c.own : "-");
    EXPECT_EQ(dirs.cache, c.cache) << (c.own ? c.own : "-");
  }
}
