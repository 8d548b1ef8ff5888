/*
 * Forwards PDF calls to functions looked up in a separately loaded module. Both entry points go
 * through loaded(), which tries the load once and remembers the outcome, so they either call
 * through the stored pointers or return the stored error.
 */
#include "enrich/pdf_reader.hpp"

#include <optional>
#include <string>

#include "pdf_module/pdf_module_abi.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/program_module.hpp"
#include "tessarine/base/shared_library.hpp"

namespace tessarine::app {

namespace {

struct PdfModule {
  pdf_module::PageCountFn page_count;
  pdf_module::FirstPageFn first_page;
};

// The module's functions, or why there are none.
struct Loaded {
  // Empty exactly when `error` holds the reason.
  std::optional<PdfModule> module;
  std::string error;
};

Loaded load() {
  const std::filesystem::path path = program_module_path(pdf_module::kFileName);
  if (path.empty()) return {std::nullopt, "the program's own path is unknown"};
  SharedLibrary so(path.c_str());
  if (!so.loaded()) return {std::nullopt, "cannot load " + path.string()};
  pdf_module::VersionFn version = nullptr;
  PdfModule module{};
  // The version is checked before the other functions are looked up, because their signatures are
  // only agreed on when it matches.
  if (!so.find(pdf_module::kVersionName, version) || version() != pdf_module::kVersion)
    return {std::nullopt, path.string() + " is of another version of the program"};
  if (!so.find(pdf_module::kPageCountName, module.page_count) ||
      !so.find(pdf_module::kFirstPageName, module.first_page))
    return {std::nullopt, path.string() + " lacks the PDF functions"};
  // The function pointers outlive the local `so`, so the library must stay loaded after this
  // returns.
  so.keep();
  return {module, {}};
}

const Loaded& loaded() {
  // Initialising a static is thread-safe: simultaneous first callers wait for one load. A failure
  // is kept too, so it is logged once and not retried.
  static const Loaded once = [] {
    Loaded l = load();
    if (!l.module) log::warn("Tessarine::enrich", "PDFs cannot be read: {}", l.error);
    return l;
  }();
  return once;
}

}  // namespace

Result<int> pdf_page_count(const QString& path) {
  const Loaded& pdf = loaded();
  if (!pdf.module) return Error(pdf.error);
  const int pages = pdf.module->page_count(path);
  if (pages < 1) return Error("not a readable PDF document");
  return pages;
}

Result<PdfFirstPage> pdf_first_page(const QString& path, int max_side) {
  const Loaded& pdf = loaded();
  if (!pdf.module) return Error(pdf.error);
  PdfFirstPage out;
  // The module fills `out` through references, and it is passed on only for kRendered.
  switch (pdf.module->first_page(path, max_side, out.page, out.points)) {
    case pdf_module::kRendered:
      return out;
    case pdf_module::kUnreadable:
      return Error("not a readable PDF document");
    default:
      return Error("cannot render the first page");
  }
}

}  // namespace tessarine::app
