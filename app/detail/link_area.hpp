#pragma once
// The main area of an opened link: its preview picture or page screenshot on a card (a globe, or
// the loader while a fetch runs, when it has none), the choice between looking for the page's
// preview picture again and taking a screenshot of the page, its title and host, and the button
// that opens it in the browser.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "tessarine/library/model/model.hpp"

class QLabel;

namespace tessarine::app {

class PreviewPicture;
class Workspace;

// One of the two segments of the picture choice.
class ChoiceChip : public QAbstractButton {
  Q_OBJECT
 public:
  ChoiceChip(const char* id, const QString& label, QWidget* parent);
  void set_selected(bool selected);
  bool selected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_ = false;
};

class LinkArea : public QWidget {
  Q_OBJECT
 public:
  LinkArea(Workspace& workspace, const Item& item, QWidget* parent);

  // Follows the item as the library holds it now; `fetching`: a fetch or screenshot runs.
  void show_item(const Item& item, bool fetching);

  ChoiceChip* preview_choice() const { return preview_choice_; }
  ChoiceChip* screenshot_choice() const { return screenshot_choice_; }
  PreviewPicture* picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<Workspace> ws_;
  Id item_id_;
  std::string url_;
  bool fetching_ = false;
  QWidget* card_ = nullptr;
  PreviewPicture* picture_ = nullptr;
  ChoiceChip* preview_choice_ = nullptr;
  ChoiceChip* screenshot_choice_ = nullptr;
  QLabel* working_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* host_ = nullptr;
};

}  // namespace tessarine::app
