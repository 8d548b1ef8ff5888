// The rendered view of long notes, for notes of 100 KB and 1 MB written as one paragraph with
// emphasis and links and as the same text in many paragraphs: from being given the text to its
// first screen painted (target: within a frame, 16 ms, whatever the shape and size), and to the
// whole note built and laid out (target: the one paragraph within 2x the paragraphs:
// "x_paragraphs" is the one paragraph's time as a multiple of the paragraphs' measured in the
// same run). "Qt's reader alone" is the reference the view used to be: the text read into a
// document by Qt as it comes, which measures a paragraph again for every piece it adds. Each
// figure carries the machine's load average ("load"), as the machine may be shared.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <string>

#include "detail/note_preview.hpp"

using namespace tessarine::app;

namespace {

double load_average() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

std::string note_text(size_t bytes, bool one_paragraph, const std::string& start) {
  std::string text = start;
  while (text.size() < bytes) {
    text += "Some **words** of a long note, with a [link](https://example.com/page) and `code`.";
    text += one_paragraph ? " " : "\n\n";
  }
  return text;
}

const char* shape(int64_t one_paragraph) { return one_paragraph ? "one paragraph" : "paragraphs"; }

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Preview {
  NotePreview view;
  Preview() {
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
  }
  // Until the whole note is shown and laid out.
  void finish() {
    while (!view.complete()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    benchmark::DoNotOptimize(view.document()->size());
  }
  // The seconds from being given `text` to the whole note laid out.
  double whole(const std::string& text) {
    const auto start = Clock::now();
    view.show_markdown(text);
    finish();
    return seconds_since(start);
  }
};

void BM_NoteFirstScreen(benchmark::State& state) {
  const auto bytes = size_t(state.range(0));
  // Two texts in turns, since the same text again changes nothing.
  const std::string texts[] = {note_text(bytes, state.range(1) != 0, "One. "),
                               note_text(bytes, state.range(1) != 0, "Two. ")};
  Preview preview;
  size_t turn = 0;
  for (auto _ : state) {
    preview.view.show_markdown(texts[turn++ % 2]);
    preview.view.repaint();
    state.PauseTiming();
    preview.finish();  // the worker's document does not meet the next turn
    state.ResumeTiming();
  }
  state.counters["load"] = load_average();
  state.SetLabel(shape(state.range(1)));
}

void BM_NoteWhole(benchmark::State& state) {
  const auto bytes = size_t(state.range(0));
  const std::string texts[] = {note_text(bytes, true, "One. "), note_text(bytes, true, "Two. ")};
  const std::string paragraphs[] = {note_text(bytes, false, "One. "),
                                    note_text(bytes, false, "Two. ")};
  Preview preview;
  double one = 0;
  double many = 0;
  size_t turn = 0;
  for (auto _ : state) {
    one += preview.whole(texts[turn % 2]);
    state.PauseTiming();
    many += preview.whole(paragraphs[turn++ % 2]);
    state.ResumeTiming();
  }
  state.counters["x_paragraphs"] = one / many;
  state.counters["paragraphs_ms"] = 1000 * many / double(state.iterations());
  state.counters["load"] = load_average();
  state.SetLabel("one paragraph");
}

void BM_QtReaderAlone(benchmark::State& state) {
  const std::string text = note_text(size_t(state.range(0)), state.range(1) != 0, "One. ");
  const QString markdown = QString::fromStdString(text);
  for (auto _ : state) {
    QTextDocument document;
    document.setMarkdown(markdown,
                         QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                         QTextDocument::MarkdownNoHTML));
    benchmark::DoNotOptimize(document.blockCount());
  }
  state.counters["load"] = load_average();
  state.SetLabel(shape(state.range(1)));
}

}  // namespace

BENCHMARK(BM_NoteFirstScreen)
    ->ArgsProduct({{100'000, 1'000'000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteWhole)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReaderAlone)
    ->ArgsProduct({{100'000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
