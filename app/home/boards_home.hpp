#pragma once
// The boards home: every board outside the trash as a card in a wrapping grid, in the sections
// "Starred" and "All" (or "Matching" while searching), or the welcome / no-match state. Cards
// are painted, and only those in view; what each painted element is and where, the hit map
// keeps ("{section}-board-{id}", "{section}-star-{id}"). It reads what it shows through its
// source and tells its owner what the user did; the owner calls sync() after each refresh.

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "board/item_drag.hpp"
#include "home/home_intents.hpp"
#include "home/home_source.hpp"
#include "platform/drag_drop.hpp"
#include "tessarine/home/home_layout.hpp"
#include "tessarine/home/home_model.hpp"
#include "ui/pixmap_cache.hpp"

namespace tessarine::app {

class HomeEmptyState;

class BoardsHome : public QAbstractScrollArea, public ItemDropTarget {
  Q_OBJECT
 public:
  BoardsHome(const HomeSource& source, HomeIntents& intents, QWidget* parent = nullptr);

  // Takes the source's library and search text when they changed, and repaints. A hidden home
  // does nothing: it catches up when it is shown.
  void sync();

  struct Card {
    Board board;
    size_t live_items = 0;
    std::optional<Item> preview;
  };
  struct Section {
    home::HomeSectionKind kind;
    QString title;  // translated, as shown and as the element ids carry it
    std::vector<Card> cards;
  };
  const std::vector<Section>& sections() const { return sections_; }
  const home::HomeLayout& layout() const { return layout_; }
  HomeEmptyState* empty_state() const { return empty_; }

  // The elements painted in the last frame, with their rectangles in viewport coordinates.
  struct Painted {
    std::string id;
    QRectF rect;
  };
  const std::vector<Painted>& painted() const { return painted_; }
  std::optional<QRectF> rect_of(const std::string& element_id) const;

  // Dropped items move to the board under the pointer.
  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override;
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

  // The board card's menu, opened at `global` (non-blocking).
  void open_card_menu(const Id& board, bool favourite, const QString& element_id, QPoint global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Target {
    size_t section;
    size_t index;
    bool star;
    friend bool operator==(const Target&, const Target&) = default;
  };
  std::optional<Target> target_at(QPointF viewport_point) const;
  const Card* card_of(const std::optional<Target>& target) const;
  void rebuild();
  void relayout();
  void paint_heading(QPainter& p, const Section& section, float y);
  void paint_card(QPainter& p, const Section& section, const Card& card, const QRectF& r,
                  bool hovered, bool drop_target);
  // False while its picture is still loading.
  bool draw_card(QPainter& p, const Card& card, const enrich::CardImage& picture, const QRectF& r,
                 bool hovered, bool drop_target);
  bool paint_picture(QPainter& p, const Card& card, const enrich::CardImage& picture,
                     const QRectF& frame);
  // What the card's preview shows now; the preview is counted among the pictures wanted.
  enrich::CardImage picture_of(const Card& card);
  // Tells the owner which pictures the last paint or prefetch drew.
  void ask_for_pictures();
  // The card at rest, from the cache or drawn into it.
  QPixmap card_pixmap(const Section& section, const Card& card, QSizeF size);
  void prefetch();
  QPixmap icon_pixmap(const char* name, int size, const QColor& color);
  void set_hover(std::optional<Target> hover);
  float scroll_top() const;

  const HomeSource& src_;
  HomeIntents& intents_;
  std::vector<Id> pictures_wanted_;
  uint64_t synced_revision_ = ~uint64_t{0};
  std::string synced_search_;
  std::vector<Section> sections_;
  home::HomeLayout layout_;
  HomeEmptyState* empty_ = nullptr;
  std::vector<Painted> painted_;
  std::optional<Target> hover_;
  std::optional<Target> pressed_;
  std::optional<Target> drop_target_;
  platform::IncomingDrag incoming_;  // what another program's drag over the page carries
  QHash<QString, QPixmap> icons_;
  PixmapCache cards_{160};
  QTimer prefetch_timer_;
  int cached_look_ = -1;  // the language and appearance the cached cards were drawn in
};

}  // namespace tessarine::app
