/*
 * Each setter returns early on an equal value and stores before it emits, so directly connected
 * slots read the new state and may set it again without looping.
 */
#include "workspace/view_state.hpp"

#include <utility>

namespace tessarine::app {

ViewState::ViewState(board::MainView view, float zoom, QObject* parent)
    : QObject(parent), view_(std::move(view)), zoom_(zoom) {}

void ViewState::set_view(const board::MainView& view) {
  if (view == view_) return;
  view_ = view;
  emit changed();
}

void ViewState::set_tag_filter(const board::TagFilter& filter) {
  if (filter == tag_filter_) return;
  tag_filter_ = filter;
  emit changed();
}

void ViewState::set_colour_filter(std::optional<query::ColorFamily> family) {
  if (family == colour_filter_) return;
  colour_filter_ = family;
  emit changed();
}

void ViewState::set_search_text(std::string text) {
  if (text == search_text_) return;
  search_text_ = std::move(text);
  emit changed();
}

void ViewState::set_zoom(float zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  emit changed();
  // Passes the member, not the argument: if a slot of `changed` set another zoom, the later value
  // goes out.
  emit zoom_changed(zoom_);
}

}  // namespace tessarine::app
