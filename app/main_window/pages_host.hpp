#pragma once
// The boards home's and the trash page's owner in the real main window: what they show, read
// from the workspace, and what the user did on them applied to it (views, undo steps of the
// library, the board dialogs, adding, the enrichment of the pictures they drew).

#include "home/home_intents.hpp"
#include "home/home_source.hpp"
#include "trash/trash_intents.hpp"
#include "trash/trash_source.hpp"

namespace tessarine::app {

class BoardsHome;
class TrashPage;
class Workspace;

class PagesHost : public HomeSource, public HomeIntents, public TrashSource, public TrashIntents {
 public:
  explicit PagesHost(Workspace& workspace);

  // Brings the page up to date after every refresh of the workspace.
  void attach(BoardsHome& home);
  void attach(TrashPage& trash);

  // ---- what the pages show ----
  const Library& library() const override;
  uint64_t revision() const override;
  home::BoardCardFacts board_card(const Id& board) const override;
  const std::string& search_text() const override;
  ImageLru& image_lru() const override;
  enrich::CardImage card_image(const Item& item) const override;

  // ---- what the user did on the boards home ----
  void open_board(const Id& board) override;
  // Step "Change".
  void toggle_star(const Id& board) override;
  void rename_board(const Id& board) override;
  void choose_board_emoji(const Id& board) override;
  // Shows the board, then runs the window's Export Board.
  void export_board(const Id& board) override;
  // The board and its live items into the trash as one step "Delete Board"; on success the
  // boards home is shown when the board was, with the notice "“{title}” moved to Trash".
  void trash_board(const Id& board) override;
  void files_dropped(const std::vector<std::filesystem::path>& paths,
                     std::optional<Id> board) override;
  void items_dropped(const std::vector<Id>& items, const Id& board) override;
  // Queues what the pictures lack; the window's paint watch starts the run.
  void pictures_wanted(const std::vector<Id>& items) override;
  void new_board() override;
  void import_library() override;

  // ---- what the user did on the trash page ----
  void restore_board(const Id& board) override;
  void restore_item(const Id& item) override;
  void purge_board(const Id& board) override;
  void purge_item(const Id& item) override;
  void empty_trash() override;

 private:
  Workspace& ws_;
};

}  // namespace tessarine::app
