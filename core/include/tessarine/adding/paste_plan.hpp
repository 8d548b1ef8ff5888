#pragma once
// What a paste adds, decided from the clipboard's content alone: copied files win, then a
// picture (unless a longer or multi-line text says more), then the text.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tessarine/clipboard/clipboard_content.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine::adding {

struct PasteNothing {
  friend bool operator==(const PasteNothing&, const PasteNothing&) = default;
};
struct PasteFiles {
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const PasteFiles&, const PasteFiles&) = default;
};
struct PastePicture {
  store::AssetBytes picture;  // the bytes with the extension hint of their format
};
struct PasteText {
  std::string text;
  friend bool operator==(const PasteText&, const PasteText&) = default;
};

using PastePlan = std::variant<PasteNothing, PasteFiles, PastePicture, PasteText>;

// A text of this many bytes or more is taken over a picture pasted with it.
inline constexpr size_t kPasteShortTextBytes = 300;

PastePlan plan_paste(const clipboard::ClipboardContent& content);

}  // namespace tessarine::adding
