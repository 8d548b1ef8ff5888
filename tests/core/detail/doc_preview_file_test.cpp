#include "tessarine/detail/doc_preview_file.hpp"

#include <gtest/gtest.h>

using namespace tessarine::detail;
namespace fs = std::filesystem;

TEST(DocPreviewFile, NamedAfterTheWholePathOfTheDocument) {
  const fs::path cache = "/home/u/.cache/tessarine";
  const fs::path a = "/home/u/Moods/boards/b1/assets/x-123456.pdf";
  const fs::path other_library = "/home/u/Old moods/boards/b1/assets/x-123456.pdf";
  const fs::path other_board = "/home/u/Moods/boards/b2/assets/x-123456.pdf";

  const fs::path preview = doc_preview_file(cache, a);
  EXPECT_EQ(preview.parent_path(), cache / "previews");
  EXPECT_EQ(preview.extension(), ".jpg");
  // The same document always finds its preview again, however its path was spelled.
  EXPECT_EQ(doc_preview_file(cache, "/home/u/Moods/boards/./b1/assets/x-123456.pdf"), preview);
  // Files sharing a name in another library or board get previews of their own.
  EXPECT_NE(doc_preview_file(cache, other_library), preview);
  EXPECT_NE(doc_preview_file(cache, other_board), preview);
  // Nothing of the document's name reaches the cache folder's names.
  EXPECT_EQ(preview.filename().string().find("x-123456"), std::string::npos);
  EXPECT_EQ(preview.filename().string().size(), 32u + 4u);
}
