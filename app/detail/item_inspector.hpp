#pragma once
// The part of the inspector column that follows the item as the library changes: the board's
// tags as chips (a click gives or takes the tag, "Tag" makes a new one for this item), the
// picture's colours as swatches (a click copies the code and says so), the facts about the item
// and the button that opens its original file. The texts above it are the detail view's inputs.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "tessarine/base/id.hpp"
#include "tessarine/library/model/model.hpp"

class QAbstractButton;

namespace tessarine::app {

class FlowLayout;
class InfoBlock;
class Workspace;

class ItemInspector : public QWidget {
  Q_OBJECT
 public:
  ItemInspector(Workspace& workspace, const Item& item, QWidget* parent);

  // Brings the chips, swatches and facts in line with the item as the library holds it now;
  // `board`: none when the board is gone.
  void show_item(const Item& item, const Board* board);

  // A click on a swatch.
  void copy_colour(const std::string& stored);

 private:
  QWidget* build_tags();
  QWidget* build_colours();
  void rebuild_chips(const Item& item, const Board* board);
  void rebuild_swatches(const Item& item);

  QPointer<Workspace> ws_;
  Id item_id_;
  Id board_id_;
  ItemKind kind_;
  // What the chips and swatches show now: rebuilt only when it changes.
  std::vector<std::string> chips_shown_;
  std::vector<std::string> colours_shown_;
  bool chips_built_ = false;

  QWidget* chip_row_ = nullptr;
  FlowLayout* chips_ = nullptr;
  QAbstractButton* new_tag_ = nullptr;
  QWidget* colour_field_ = nullptr;
  QWidget* swatch_row_ = nullptr;
  InfoBlock* info_ = nullptr;
  QAbstractButton* open_original_ = nullptr;
};

}  // namespace tessarine::app
