#pragma once
// What the board views need of the window's state: the fields they read and change and the
// operations they call. The window's state implements it; the board controller holds it.

#include <QPoint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/board/canvas_view.hpp"
#include "tessarine/board/main_view.hpp"
#include "tessarine/board/pointer_state.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/library/query.hpp"
#include "workspace/history.hpp"

namespace tessarine {

class ImageLru;

using CanvasViewMap = std::unordered_map<Id, View, IdHash>;

// The buttons of the empty states, each the action of the command of the same purpose.
enum class EmptyStateAction { AddImages, AddLink, NewNote, NewBoard, Import };

class BoardHost {
 public:
  virtual ~BoardHost() = default;

  virtual Library& library() = 0;
  virtual uint64_t revision() const = 0;
  virtual const MainView& view() const = 0;
  virtual const std::string& search_text() const = 0;
  virtual const TagFilter& tag_filter() const = 0;
  virtual std::optional<ColorFamily> colour_filter() const = 0;

  virtual std::vector<Id>& selection() = 0;
  virtual std::optional<Id>& selection_anchor() = 0;

  // Preferences: the grid zoom, the sort and the canvas views. A changed canvas view sets the
  // dirty flag (written by the periodic pass); a changed sort is saved at once.
  virtual float& grid_zoom() = 0;
  virtual SortOrder& sort() = 0;
  virtual CanvasViewMap& canvas_views() = 0;
  virtual void set_prefs_dirty() = 0;
  virtual void save_prefs() = 0;

  virtual EnrichBook& enrich_book() = 0;
  virtual ImageLru& image_lru() = 0;
  virtual bool is_fetching_metadata(const Id& item) const = 0;

  // The undo history of the library: every edit of the views is one of its steps, which
  // places new canvas items, runs the library-changed pass and shows a failure as an Error
  // notice.
  virtual History& history() = 0;
  // An Error notice with the error's text and its chain of causes.
  virtual void show_error(const Error& error) = 0;
  // Marks the state changed; views repaint after the coalesced refresh.
  virtual void notify() = 0;
  virtual void focus_workspace() = 0;
  virtual void open_item_editor(const Id& item) = 0;
  // Adds dropped files to the shown board (else the Inbox); on a canvas board the new cards
  // are placed at `drop_point` (canvas units) when there is one.
  virtual void add_paths(const std::vector<std::filesystem::path>& paths,
                         std::optional<Point> drop_point) = 0;
  virtual void item_context_menu(const Id& item, const std::string& element_id, QPoint global) = 0;
  // The asset files of the dragged items that exist, for a drag that leaves the window.
  virtual std::vector<std::filesystem::path> files_of_item_drag(const ItemDrag& drag) = 0;
  virtual void empty_state_action(EmptyStateAction action) = 0;
};

}  // namespace tessarine
