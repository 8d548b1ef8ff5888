// Every input kept in fuzz/regressions/<target>/ (each once made a parser crash, hang, read
// or allocate without bound, or two readers disagree) goes through the entry of its target,
// as the fuzzer calls it. A fault shows as a crash or sanitizer report of this program, or as
// a run that no longer ends quickly.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "fuzz_targets.hpp"

using namespace tessarine::fuzz;
namespace fs = std::filesystem;

namespace {

const fs::path kRegressions = fs::path(TESSARINE_SOURCE_DIR) / "fuzz" / "regressions";

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void run(const Target& target, std::string_view bytes) {
  EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

}  // namespace

TEST(FuzzRegressions, EveryKeptInputRunsThroughItsTarget) {
  std::set<std::string> names;
  for (const Target& target : targets()) {
    names.insert(std::string(target.name));
    const fs::path folder = kRegressions / std::string(target.name);
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.string());
      run(target, read_bytes(input));
    }
  }
  // A folder that names no target would be skipped without a word.
  for (const auto& entry : fs::directory_iterator(kRegressions))
    EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
}

TEST(FuzzRegressions, EveryTargetTakesTheSmallestInputs) {
  const std::string inputs[] = {"", std::string(1, '\0'), "{", "[]", "\xFF"};
  for (const Target& target : targets()) {
    SCOPED_TRACE(std::string(target.name));
    for (const std::string& input : inputs) run(target, input);
  }
}
