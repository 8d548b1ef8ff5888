/*
 * Feeds the chips in view to the shared code for painted views, through an adapter that keeps only
 * a reference to the widget. The list is built anew on each call, so it follows scrolling and each
 * sync without being told.
 */
#include "board/header/tag_chips_accessible.hpp"

#include "board/header/tag_chips.hpp"
#include "ui/painted_accessible.hpp"

namespace tessarine::app {

namespace {

class TagChipsAdapter : public PaintedAdapter {
 public:
  explicit TagChipsAdapter(TagChips& chips) : chips_(chips) {}

  QWidget* surface() const override { return &chips_; }

  std::vector<PaintedElement> elements() const override {
    std::vector<PaintedElement> out;
    for (const TagChips::Chip* chip : chips_.chips_in_view())
      out.push_back(
          {chip->element_id(), chip->label(), QRectF(chip->rect), chip->selected(), true});
    return out;
  }

 private:
  TagChips& chips_;
};

}  // namespace

QAccessibleInterface* tag_chips_accessible(QObject* object) {
  return painted_view_accessible<TagChips, TagChipsAdapter>(object);
}

}  // namespace tessarine::app
