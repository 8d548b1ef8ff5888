#pragma once
// The context menu of a tag chip: "Rename…", the "Colour" heading with the eight tag colours
// (each a dot and its "#RRGGBB"), and "Delete Tag". Its entries are made each time it opens and
// only tell the actions they were given; the current colour is not marked.

#include <QIcon>
#include <QMenu>
#include <functional>
#include <string>
#include <string_view>

namespace tessarine::app {

struct TagMenuActions {
  std::function<void()> rename;
  std::function<void(const std::string& color)> set_color;  // six digits, no "#"
  std::function<void()> remove;
};

// A menu named "context-menu-{element id}" that deletes itself when closed; the caller pops it
// up. Its entries are named "rename-tag", "tag-color-{digits}" and "delete-tag".
QMenu* tag_chip_menu(QWidget* parent, const QString& element_id, TagMenuActions actions);

// The round dot of a colour entry, drawn for the menu's icon size.
QIcon color_swatch(std::string_view color, int icon_size, qreal device_pixel_ratio);

}  // namespace tessarine::app
