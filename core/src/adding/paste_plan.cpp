#include "tessarine/adding/paste_plan.hpp"

#include <optional>

namespace tessarine::adding {

namespace {

// A picture copied together with a short caption (a browser copies the image's alt text, a
// screenshot tool its file name) is about the picture; a long or multi-line text is the content.
bool text_is_caption(const std::string& text) {
  return text.size() < kPasteShortTextBytes && text.find('\n') == std::string::npos;
}

}  // namespace

PastePlan plan_paste(const clipboard::ClipboardContent& content) {
  const clipboard::ClipboardText* text = nullptr;
  const clipboard::ClipboardImage* picture = nullptr;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : content.entries) {
    if (const auto* t = std::get_if<clipboard::ClipboardText>(&entry)) {
      if (!text) text = t;
    } else if (const auto* p = std::get_if<clipboard::ClipboardPaths>(&entry)) {
      paths.insert(paths.end(), p->paths.begin(), p->paths.end());
    } else if (const auto* i = std::get_if<clipboard::ClipboardImage>(&entry)) {
      if (!picture) picture = i;
    }
  }
  if (!paths.empty()) return PasteFiles{std::move(paths)};
  if (picture && (!text || text_is_caption(text->text))) {
    return PastePicture{store::AssetBytes{
        picture->bytes, std::string(clipboard::clipboard_image_extension(picture->format))}};
  }
  if (text) return PasteText{text->text};
  return PasteNothing{};
}

}  // namespace tessarine::adding
