#pragma once
// A workspace whose open and save panels answer at once with what the test chose, recording what
// they were asked, and helpers that wait for the background work of imports and exports.

#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library_io/transfer_panels.hpp"
#include "support/eventually.hpp"
#include "support/workspace_fixture.hpp"

namespace tessarine::test {

struct FakePanels {
  std::vector<platform::PathPromptOptions> opened;
  std::vector<std::pair<std::filesystem::path, std::string>> saved;  // folder, suggested name
  std::vector<std::filesystem::path> revealed;
  std::optional<std::vector<std::filesystem::path>> open_answer;  // none: cancelled
  std::optional<std::filesystem::path> save_answer;               // none: cancelled
  // With `defer`, answers wait in `later` until the test gives them.
  bool defer = false;
  std::vector<std::function<void()>> later;

  app::TransferPanels panels() {
    app::TransferPanels p;
    p.open_paths = [this](QWidget*, const platform::PathPromptOptions& options,
                          std::function<void(platform::PathsAnswer)> answer) {
      opened.push_back(options);
      if (defer) {
        later.push_back([answer, a = open_answer] { answer(a); });
      } else {
        answer(open_answer);
      }
    };
    p.save_path = [this](QWidget*, const std::filesystem::path& folder, const QString& name,
                         std::function<void(platform::PathAnswer)> answer) {
      saved.emplace_back(folder, name.toStdString());
      if (defer) {
        later.push_back([answer, a = save_answer] { answer(a); });
      } else {
        answer(save_answer);
      }
    };
    p.reveal = [this](const std::filesystem::path& path) { revealed.push_back(path); };
    return p;
  }
};

// Imports and exports of large fixtures take longer than the default wait.
inline bool eventually(const std::function<bool()>& done, int limit_ms = 20'000) {
  return testing_support::eventually(done, limit_ms);
}

class TransferTest : public WorkspaceTest {
 protected:
  FakePanels fake;

  // Waits until no import or sheet export is running any more.
  void wait_idle() {
    ASSERT_TRUE(eventually([&] { return !ws->enrichment().busy_status(); }));
  }

  std::vector<std::string> toast_texts() const {
    std::vector<std::string> out;
    for (const app::ToastRecord& t : toasts()) out.push_back(t.message);
    return out;
  }

  const Board* board_titled(const std::string& title) const {
    for (const auto& [id, b] : ws->library().boards) {
      if (b->title == title && !b->in_trash()) return &*b;
    }
    return nullptr;
  }

  std::vector<const Item*> items_of(const Id& board) const {
    std::vector<const Item*> out;
    for (const auto& [id, item] : ws->library().items) {
      if (item->board == board) out.push_back(&*item);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
    return out;
  }
};

}  // namespace tessarine::test
