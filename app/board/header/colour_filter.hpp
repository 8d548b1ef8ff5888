#pragma once
// The colour filter row: one round swatch per colour family that the listed items' pictures
// show ("color-{Family}", its tooltip the family's name and count), ringed with the accent while
// it is the chosen filter, then how many pictures still wait for their colours to be read.

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "board/board_style.hpp"
#include "board/header/header_state.hpp"

class QHBoxLayout;

namespace tessarine::app {

class ColourSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ColourSwatch(QWidget* parent = nullptr);

  void show_state(const ColourSwatchState& state);
  const ColourSwatchState& state() const { return state_; }

  QSize sizeHint() const override { return {board_style::kSwatchSize, board_style::kSwatchSize}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColourSwatchState state_;
  QString tooltip_;
  bool shown_once_ = false;
};

class ColourFilterRow : public QWidget {
  Q_OBJECT
 public:
  // `chosen` runs with the family of a clicked swatch.
  ColourFilterRow(std::function<void(query::ColorFamily)> chosen, QWidget* parent = nullptr);

  // Reuses the swatches it has; makes or drops only the difference in number.
  void sync(const std::vector<ColourSwatchState>& colours, uint64_t backlog);
  // The line that sets the colours off from the tag chips before them (on a board).
  void set_divider(bool shown);
  QWidget* divider() const { return divider_; }

  const std::vector<ColourSwatch*>& swatches() const { return swatches_; }
  // The progress text ("" when nothing waits).
  QString backlog_text() const;
  QWidget* backlog() const { return backlog_; }

 private:
  std::function<void(query::ColorFamily)> chosen_;
  QHBoxLayout* row_;
  std::vector<ColourSwatch*> swatches_;
  QWidget* divider_;
  QWidget* backlog_;
};

}  // namespace tessarine::app
