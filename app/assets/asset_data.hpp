#pragma once
// The embedded bytes, generated at build time from the icon set package and the application
// picture.

#include <cstddef>
#include <string_view>

namespace tessarine::app::asset_data {

struct Entry {
  std::string_view path;
  const unsigned char* data;
  size_t size;
};

// The program's own assets: "brand/icon.png" and the 42 "icons/{}.svg".
extern const Entry kOwn[];
extern const size_t kOwnCount;
// The component kit's default icons, sorted by path in byte order.
extern const Entry kKit[];
extern const size_t kKitCount;

}  // namespace tessarine::app::asset_data
