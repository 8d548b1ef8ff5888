#pragma once
// A wrapped label centred in a column is given only its one-line size hint, which cuts its lines:
// a fixed width, and the height its text takes at that width, give it room.

#include <QLabel>
#include <algorithm>

namespace tessarine::app {

// Sizes `label` to the column's `room`, between 120 px and `widest`.
inline void fit_wrapped_label(QLabel* label, int room, int widest) {
  const int w = std::max(120, std::min(widest, room));
  label->setFixedWidth(w);
  label->setFixedHeight(label->heightForWidth(w));
}

}  // namespace tessarine::app
