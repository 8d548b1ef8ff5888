#pragma once
// The trash list "trash-list": one painted row per trashed board ("b-{id}") and per item in the
// trash on its own ("i-{id}"), newest deletion first, striped, each with its "restore" and
// "purge" buttons painted in the row. Only the rows in view are painted. It reads the library
// through its source and tells its owner which button was pressed.

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/library/query/trash_entries.hpp"
#include "trash/trash_intents.hpp"
#include "trash/trash_source.hpp"
#include "ui/pixmap_cache.hpp"

class QLabel;

namespace tessarine::app {

class TrashList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TrashList(const TrashSource& source, TrashIntents& intents, QWidget* parent = nullptr);

  void sync();
  const std::vector<query::TrashEntry>& entries() const { return entries_; }
  float row_height() const;

  enum class Part { Row, Restore, Purge };
  struct Painted {
    std::string row_id;  // "b-{id}" or "i-{id}"
    Part part;
    QRectF rect;  // viewport coordinates
  };
  const std::vector<Painted>& painted() const { return painted_; }
  // The rectangle of a row ("b-…", "i-…") or of a button of it ("restore", "purge").
  std::optional<QRectF> rect_of(const std::string& row_id, Part part = Part::Row) const;
  // The texts a row shows: its title and its second line.
  std::pair<QString, QString> row_texts(const query::TrashEntry& entry, int64_t now) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Hit {
    size_t row;
    Part part;
    friend bool operator==(const Hit&, const Hit&) = default;
  };
  std::optional<Hit> hit_at(QPointF point) const;
  std::pair<QRectF, QRectF> button_rects(const QRectF& row) const;
  void relayout();
  void paint_row(QPainter& p, size_t index, const QRectF& r, int64_t now);
  void draw_row(QPainter& p, size_t index, const QRectF& r, int64_t now);
  void paint_button(QPainter& p, const QRectF& r, const QString& label, bool primary, bool hovered);
  QPixmap icon_pixmap(const char* name, const QColor& color);

  const TrashSource& src_;
  TrashIntents& intents_;
  uint64_t synced_revision_ = ~uint64_t{0};
  std::vector<query::TrashEntry> entries_;
  std::vector<Painted> painted_;
  std::optional<Hit> hover_;
  std::optional<Hit> pressed_;
  QLabel* empty_ = nullptr;
  QHash<QString, QPixmap> icons_;
  PixmapCache rows_{120};
  int cached_look_ = -1;  // the language and appearance the cached rows were drawn in
};

}  // namespace tessarine::app
