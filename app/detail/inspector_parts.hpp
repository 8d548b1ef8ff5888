#pragma once
// The pieces of the inspector column below the item's texts: a labelled row, a tag chip (the
// tag's dot and title, marked while the item carries it), a colour swatch of the picture's
// palette and the block of facts about the item. Each paints itself; what a click does is its
// owner's business.

#include <QAbstractButton>
#include <QString>
#include <vector>

#include "detail/inspector_info.hpp"
#include "i18n/text_id.hpp"

namespace tessarine::app {

// A column with the label in upper case above `content`.
QWidget* field_row(TextId label, QWidget* content, QWidget* parent);

class TagChip : public QAbstractButton {
  Q_OBJECT
 public:
  // `color`: six hexadecimal digits (the tag's stored colour).
  TagChip(const QString& title, const std::string& color, bool carried, QWidget* parent);
  bool carried() const { return carried_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor dot_;
  bool carried_;
};

class PaletteSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PaletteSwatch(const std::string& stored, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
};

class InfoBlock : public QWidget {
  Q_OBJECT
 public:
  explicit InfoBlock(QWidget* parent);
  void set_rows(std::vector<InfoRow> rows);
  const std::vector<InfoRow>& rows() const { return rows_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont small() const;
  std::vector<InfoRow> rows_;
};

}  // namespace tessarine::app
