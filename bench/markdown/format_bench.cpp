// A formatting command on a 100 KB note, as the note editor runs it on each key press: the
// editor's UTF-16 selection converted to bytes, the command, and its result converted back.
// Target: well under 4 ms per command, the budget of one key press on the main thread.

#include <benchmark/benchmark.h>

#include <string>

#include "tessarine/markdown/editor_edit.hpp"
#include "tessarine/text/utf16_positions.hpp"

using namespace tessarine;
using namespace tessarine::markdown;

namespace {

// About 100 KB of Markdown: headings, paragraphs with marks, lists, quotes and some text outside
// ASCII, as notes hold.
std::string note_text(size_t bytes) {
  const std::string block =
      "## Moodboard notes \u2014 caf\u00e9 \U0001F3A8\n\n"
      "Warm light, **linen** textures and *soft* shadows; see https://example.com/ref for the "
      "palette. ~~Old idea~~ dropped.\n\n"
      "- first point\n- second point with `code`\n- [ ] to do\n- [x] done\n\n"
      "1. one\n2. two\n3. three\n\n"
      "> a quote that runs on for a while to make the line longer than the others\n\n";
  std::string text;
  while (text.size() + block.size() <= bytes) text += block;
  text.append(bytes - text.size(), 'x');
  return text;
}

const std::string& note() {
  static const std::string text = note_text(100 * 1024);
  return text;
}

void run(benchmark::State& state, FormatKind kind, size_t anchor, size_t position) {
  const std::string& text = note();
  for (auto _ : state) {
    EditorEdit edit = format_in_editor(text, anchor, position, kind);
    benchmark::DoNotOptimize(edit);
  }
}

size_t middle() { return text::utf16_length(note()) / 2; }
size_t end() { return text::utf16_length(note()); }

void BM_BoldAtCaretInTheMiddle(benchmark::State& s) {
  run(s, FormatKind::Bold, middle(), middle());
}
void BM_BoldAtCaretAtTheEnd(benchmark::State& s) { run(s, FormatKind::Bold, end(), end()); }
void BM_BulletsOnOneLineAtTheEnd(benchmark::State& s) { run(s, FormatKind::Bullets, end(), end()); }
void BM_BoldOnEverything(benchmark::State& s) { run(s, FormatKind::Bold, 0, end()); }
void BM_BulletsOnEverything(benchmark::State& s) { run(s, FormatKind::Bullets, 0, end()); }
void BM_NumbersOnEverything(benchmark::State& s) { run(s, FormatKind::Numbers, 0, end()); }
void BM_CodeBlockAroundEverything(benchmark::State& s) { run(s, FormatKind::CodeBlock, 0, end()); }

}  // namespace

BENCHMARK(BM_BoldAtCaretInTheMiddle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoldAtCaretAtTheEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletsOnOneLineAtTheEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoldOnEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletsOnEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NumbersOnEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeBlockAroundEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
