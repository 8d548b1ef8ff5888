#pragma once
// What the window shows and how its list is narrowed: the shown view, the tag filter, the colour
// filter, the search text and the grid zoom. Each setter emits `changed` when the value
// differs; what a switch of view also resets (filters, selection, the open item) is the
// workspace's set_view, which goes through these setters.

#include <QObject>
#include <optional>
#include <string>

#include "tessarine/board/main_view.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

class ViewState : public QObject {
  Q_OBJECT
 public:
  explicit ViewState(board::MainView view, float zoom, QObject* parent = nullptr);

  const board::MainView& view() const { return view_; }
  const board::TagFilter& tag_filter() const { return tag_filter_; }
  const std::optional<query::ColorFamily>& colour_filter() const { return colour_filter_; }
  // The whole current text of the search input, not trimmed.
  const std::string& search_text() const { return search_text_; }
  // The scale of the rows view's cards.
  float zoom() const { return zoom_; }

  void set_view(const board::MainView& view);
  void set_tag_filter(const board::TagFilter& filter);
  void set_colour_filter(std::optional<query::ColorFamily> family);
  void set_search_text(std::string text);
  void set_zoom(float zoom);

 signals:
  void changed();
  // Also after `changed`, for the one who keeps the zoom among the preferences.
  void zoom_changed(float zoom);

 private:
  board::MainView view_;
  board::TagFilter tag_filter_;
  std::optional<query::ColorFamily> colour_filter_;
  std::string search_text_;
  float zoom_;
};

}  // namespace tessarine::app
