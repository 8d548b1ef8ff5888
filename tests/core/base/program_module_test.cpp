#include "tessarine/base/program_module.hpp"

#include <gtest/gtest.h>

using tessarine::module_path;

TEST(ProgramModule, BuildFolderOnlyForProgramsInsideIt) {
  struct Case {
    const char* program;
    const char* build_dir;
    const char* expected;
  };
  const Case cases[] = {
      // The program and the tests in the build folder.
      {"/src/build/tessarine", "/src/build", "/src/build/m.so"},
      {"/src/build/tests/app/enrich/test_app_enrich", "/src/build/", "/src/build/m.so"},
      // Installed: the library folder beside bin, whatever the build folder was.
      {"/usr/bin/tessarine", "/src/build", "/usr/lib/tessarine/m.so"},
      {"/home/a/.local/bin/tessarine", "", "/home/a/.local/lib/tessarine/m.so"},
      // A folder whose name only begins like the build folder's is not inside it.
      {"/src/build-old/tessarine", "/src/build", "/src/lib/tessarine/m.so"},
      {"/src/build/../bin/tessarine", "/src/build", "/src/lib/tessarine/m.so"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(module_path(c.program, "m.so", "../lib/tessarine", c.build_dir), c.expected)
        << c.program << " built in " << c.build_dir;
  }
}

TEST(ProgramModule, TheTestsFindTheModulesOfTheirBuild) {
  // This test runs from inside the build folder, as the program built beside it does.
  const std::filesystem::path path = tessarine::program_module_path("m.so");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.filename(), "m.so");
  EXPECT_EQ(path.parent_path(), std::filesystem::weakly_canonical(TESSARINE_BINARY_DIR));
}
