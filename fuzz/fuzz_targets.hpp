#pragma once
// The parsers of outside input as fuzz targets: one entry a parser, each taking any bytes and
// returning 0. A libFuzzer program is built around each entry (`./dev fuzz`); the regression
// test feeds every input kept in fuzz/regressions/<target>/ to the same entries, so an input
// that once failed is checked on every run without a fuzzer. An entry may abort on purpose
// when two readers disagree; everything else it checks is left to the sanitizers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace tessarine::fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
  std::string_view name;  // also the folder of its regression inputs and of its corpus
  Entry entry;
};

// Every target, in a fixed order.
std::span<const Target> targets();

// A private folder of this process for targets that need files, made on first use and
// removed at exit.
const std::filesystem::path& scratch_folder();

// The bytes as text, without a copy.
inline std::string_view as_text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

int record_json(const uint8_t* data, size_t size);
int snapshot(const uint8_t* data, size_t size);
int picture_headers(const uint8_t* data, size_t size);
int url(const uint8_t* data, size_t size);
int html_head(const uint8_t* data, size_t size);
int html_markdown(const uint8_t* data, size_t size);
int decoders(const uint8_t* data, size_t size);
int legacy_board_file(const uint8_t* data, size_t size);
int board_document(const uint8_t* data, size_t size);
int archive(const uint8_t* data, size_t size);
int legacy_database(const uint8_t* data, size_t size);

}  // namespace tessarine::fuzz
