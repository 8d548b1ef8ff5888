#pragma once
// The view of one opened item, laid over the board views below the title bar: a header (back,
// previous, next, "{i} of {n}", a picture's zoom controls or the note's preview switch, trash),
// the main area (a picture's zooming stage; a note's Markdown editor with its formatting toolbar,
// or the rendered preview a note with text opens in; a link's preview; a document's first page)
// and the inspector column.
//
// Saving: a change of any input starts a pause of 450 ms, and steady typing is saved at the
// latest 2 s after its first unsaved change; leaving an input, stepping, closing, trashing and
// the preview switch commit at once. The view's edit buffer remembers, per input, what it held
// after loading (or after the last save) and which item value and file that came from: a save
// writes only the texts typed since, keeps another version met on disk, and an input without
// typed changes follows the item (its caret at the same place in the text) when the library
// changes under it. A failed save keeps the edit pending and the view open.

#include <QPointer>
#include <QTimer>
#include <functional>

#include "commands/command.hpp"
#include "tessarine/detail/detail_edits.hpp"
#include "tessarine/detail/edit_buffer.hpp"
#include "tessarine/library/model/model.hpp"
#include "workspace/detail_view.hpp"

class QLabel;
class QStackedWidget;
class QAbstractButton;

namespace tessarine::app {

class DetailLineEdit;
class DetailTextEdit;
class DocumentArea;
class ItemInspector;
class LinkArea;
class Dispatcher;
class NotePreview;
class PictureStage;
class Workspace;

class ItemDetailView : public DetailView {
  Q_OBJECT
 public:
  // `open_neighbour` opens another item in place of this one (stepping).
  ItemDetailView(Workspace& workspace, Dispatcher& dispatcher, const Item& item,
                 std::function<void(const Id&)> open_neighbour, QWidget* parent = nullptr);
  ~ItemDetailView() override;

  detail::DetailEdits read_detail_inputs() const override;
  void render() override;
  Status commit_unsaved(Workspace& ws) override;
  bool holds_unsaved() const override;

  // The texts as the inputs hold them now.
  detail::DetailEdits typed() const;
  // Saves what was typed since the last save; false when the save failed (the edit stays
  // pending).
  bool commit() { return save_typed().ok(); }
  bool save_pending() const { return save_timer_.isActive(); }
  bool showing_preview() const { return preview_; }

  void close_view();
  void step(int by);
  void trash_item();
  void format(Command command);
  void edit_note();
  void toggle_preview();
  void copy_note_text() const;

  DetailLineEdit* title_input() const { return title_; }
  DetailLineEdit* link_input() const { return link_; }
  DetailTextEdit* description_input() const { return description_; }
  DetailTextEdit* note_input() const { return note_; }
  NotePreview* note_preview() const { return preview_view_; }
  PictureStage* picture_stage() const { return stage_; }
  LinkArea* link_area() const { return link_area_; }
  DocumentArea* document_area() const { return document_area_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* build_header();
  QWidget* build_note_area();
  QWidget* build_main_area(const Item& item);
  QWidget* build_picture_area(const Item& item);
  void show_zoom();
  QWidget* build_side_column(const Item& item);
  void install_commands();
  void watch(QWidget* input);
  void changed();
  Status save_typed();
  void schedule_save();
  void load(const Item& item);
  void follow_item(const Item& item);
  void show_note_mode();
  void focus_on_open();
  void commit_compositions();
  void fit_description();

  QPointer<Workspace> ws_;
  Dispatcher& dispatcher_;
  std::function<void(const Id&)> open_neighbour_;
  ItemKind kind_;
  bool preview_ = false;
  bool focus_pending_ = true;
  bool loading_ = false;
  // What the inputs hold unsaved, and what they were loaded from.
  detail::EditBuffer buffer_;
  // The item as the view last saw it in the library: what is written back if it vanishes.
  Item known_;
  uint64_t known_revision_ = 0;
  QTimer save_timer_;

  DetailLineEdit* title_ = nullptr;
  DetailLineEdit* link_ = nullptr;
  DetailTextEdit* description_ = nullptr;
  DetailTextEdit* note_ = nullptr;
  NotePreview* preview_view_ = nullptr;
  QStackedWidget* note_stack_ = nullptr;
  QWidget* editor_page_ = nullptr;
  QLabel* position_ = nullptr;
  QAbstractButton* prev_ = nullptr;
  QAbstractButton* next_ = nullptr;
  QAbstractButton* toggle_ = nullptr;
  PictureStage* stage_ = nullptr;
  ItemInspector* inspector_ = nullptr;
  LinkArea* link_area_ = nullptr;
  DocumentArea* document_area_ = nullptr;
  QWidget* side_ = nullptr;
  QAbstractButton* zoom_out_ = nullptr;
  QAbstractButton* zoom_fit_ = nullptr;
  QAbstractButton* zoom_in_ = nullptr;
};

}  // namespace tessarine::app
