/*
 * Turns the list's record of painted rectangles into accessible elements and turns a named action
 * back into a click on the matching rectangle. Nothing is stored here: each call reads the list's
 * current state.
 */
#include "trash/trash_accessible.hpp"

#include "i18n/i18n.hpp"
#include "tessarine/base/clock.hpp"
#include "trash/trash_list.hpp"
#include "ui/painted_accessible.hpp"
#include "ui/qt_text.hpp"

namespace tessarine::app {

namespace {

class TrashListAdapter : public PaintedAdapter {
 public:
  explicit TrashListAdapter(TrashList& list) : list_(list) {}

  QWidget* surface() const override { return list_.viewport(); }

  std::vector<PaintedElement> elements() const override {
    std::vector<PaintedElement> out;
    const int64_t now = now_ms();
    // The painted record can be older than the entries, since a sync replaces the entries before
    // the next paint. A row whose entry is gone finds no match and is left out.
    for (const TrashList::Painted& painted : list_.painted()) {
      if (painted.part != TrashList::Part::Row) continue;
      for (const query::TrashEntry& entry : list_.entries()) {
        // Must build the same id as row_id() in trash_list.cpp, or no row would match.
        const char* prefix = entry.kind == query::TrashEntry::Kind::Board ? "b-" : "i-";
        if (painted.row_id == prefix + entry.id.str()) {
          out.push_back(
              {painted.row_id, list_.row_texts(entry, now).first, painted.rect, false, false});
          break;
        }
      }
    }
    return out;
  }

  QStringList action_names(const PaintedElement&) const override {
    return {ui_qtext(TextId::Restore), ui_qtext(TextId::DeleteNow)};
  }

  // Names are compared in the current interface language. An unknown name falls to Part::Row and
  // does nothing, as does a row that is no longer painted.
  void do_action(const PaintedElement& element, const QString& name) override {
    const auto part = name == ui_qtext(TextId::Restore)     ? TrashList::Part::Restore
                      : name == ui_qtext(TextId::DeleteNow) ? TrashList::Part::Purge
                                                            : TrashList::Part::Row;
    if (part == TrashList::Part::Row) return;
    if (auto rect = list_.rect_of(element.id, part)) click_at(surface(), *rect);
  }

 private:
  TrashList& list_;
};

}  // namespace

QAccessibleInterface* trash_list_accessible(QObject* object) {
  return painted_view_accessible<TrashList, TrashListAdapter>(object);
}

}  // namespace tessarine::app
