#pragma once
// Where the program's own modules are: shared objects of the program that bring a large library
// along and are loaded when their feature is first needed, so that a start does not load them.
// An installed program finds them in its library folder (`lib/tessarine` beside `bin`); a
// program that runs from inside the build folder (the program there, the tests, the benchmarks)
// finds them at the top of the build folder. An installed program never looks in the build
// folder it was made in: that folder may be gone, or be somebody else's, on the machine it runs.

#include <filesystem>
#include <string_view>

namespace tessarine {

// Where the module file `name` is for the program at `program` (an absolute, resolved path),
// given where modules are installed relative to the program's folder and the build folder.
std::filesystem::path module_path(const std::filesystem::path& program, std::string_view name,
                                  const std::filesystem::path& installed_from_program_dir,
                                  const std::filesystem::path& build_dir);

// Where the module file `name` is for the running program; empty when the program's own
// path cannot be found.
std::filesystem::path program_module_path(std::string_view name);

}  // namespace tessarine
