#pragma once
// One chip of the tag filter row: "All", "Untagged" or a tag with its colour dot and item count.
// A fully rounded, framed pill; the chosen chip is framed and tinted with the accent. A tag's
// title is cut with an ellipsis when the chip is given less than its full width.

#include <QAbstractButton>
#include <QColor>
#include <optional>

#include "tessarine/base/id.hpp"

namespace tessarine {

class FilterChip : public QAbstractButton {
  Q_OBJECT
 public:
  explicit FilterChip(QWidget* parent = nullptr);

  // A tag chip ("tag-{id}"); All and Untagged chips have no tag.
  void set_tag(const std::optional<Id>& tag);
  const std::optional<Id>& tag() const { return tag_; }
  void set_label(const QString& label);
  void set_dot(const std::optional<QColor>& dot);
  void set_count(const std::optional<size_t>& count);
  void set_selected(bool selected);

  const QString& label() const { return label_; }
  const std::optional<QColor>& dot() const { return dot_; }
  const std::optional<size_t>& count() const { return count_; }
  bool selected() const { return selected_; }
  // The label as the chip's width lets it be drawn.
  QString shown_label() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int padding() const;
  int gap() const;
  int fixed_width() const;  // everything but the label

  std::optional<Id> tag_;
  QString label_;
  std::optional<QColor> dot_;
  std::optional<size_t> count_;
  bool selected_ = false;
};

}  // namespace tessarine
