/*
 * Shows one opened item with its header, a main area chosen by its kind, and a side column of
 * inputs. Typing reaches changed(), which schedules a save through buffer_, the record of what was
 * loaded and what is still unsaved. Leaving an input, closing, stepping and trashing save at once.
 * render() carries library changes back into the inputs and child widgets, while loading_ keeps
 * those writes from counting as edits. Whatever saves on a user's command must first commit text
 * an input method is still composing, since the inputs do not report it as text yet.
 */
#include "detail/item_detail_view.hpp"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "blocks/page_heading.hpp"
#include "board/header/header_button.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "detail/detail_style.hpp"
#include "detail/document_area.hpp"
#include "detail/editor_text.hpp"
#include "detail/inspector_parts.hpp"
#include "detail/item_inspector.hpp"
#include "detail/link_area.hpp"
#include "detail/note_format.hpp"
#include "detail/note_preview.hpp"
#include "detail/picture_stage.hpp"
#include "i18n/i18n.hpp"
#include "items/item_commands.hpp"
#include "tessarine/detail/detail_header.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "theme/theme_palette.hpp"
#include "ui/flow_layout.hpp"
#include "ui/qt_text.hpp"
#include "ui/rem.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace st = detail_style;

namespace {

// Adding a half before the cast rounds to the nearest pixel, as these lengths are not negative.
int px(double rem_count) { return static_cast<int>(rem(rem_count) + 0.5); }

// The id doubles as the object name. Without focus, a click on the button does not take it from an
// input, so neither the caret nor the save on leaving is disturbed.
HeaderButton* header_button(const char* id, const char* icon, QWidget* parent) {
  auto* button = new HeaderButton(id, icon, HeaderButton::Size::Compact, parent);
  button->setObjectName(QLatin1String(id));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// A column of at most the note column's width, centred in its row.
QWidget* centred_column(QWidget* inner, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout offers the whole row, and Qt centres a widget whose maximum width is smaller than
  // its cell.
  inner->setMaximumWidth(st::kNoteColumnMax);
  layout->addWidget(inner, 1);
  return row;
}

// The line between groups of the note's toolbar, with its margins inside its own box: the
// toolbar's rows place boxes side by side, so a margin outside it would have no owner.
class ToolbarSeparator : public QWidget {
 public:
  explicit ToolbarSeparator(QWidget* parent) : QWidget(parent) {
    // With a 16-pixel rem this is 1 + 2 * 4 = 9 pixels wide, and the line is painted at x 4.
    setFixedSize(st::kSeparatorWidth + 2 * px(st::kSeparatorMarginRem), st::kSeparatorHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect((width() - st::kSeparatorWidth) / 2, 0, st::kSeparatorWidth, height()),
               tessarine::app::palette().q(PaletteRole::Border));
  }
};

}  // namespace

// The order of the steps matters. The kind is set before any build function reads it, and the main
// area comes before the side column, which creates a hidden note editor only if none exists yet.
// Loading comes before watching, so filling the inputs cannot schedule a save.
ItemDetailView::ItemDetailView(Workspace& workspace, Dispatcher& dispatcher, const Item& item,
                               std::function<void(const Id&)> open_neighbour, QWidget* parent)
    : DetailView(parent),
      ws_(&workspace),
      dispatcher_(dispatcher),
      open_neighbour_(std::move(open_neighbour)),
      kind_(item.kind),
      known_(item) {
  item_id = item.id;
  setObjectName(QStringLiteral("detail"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  // It paints its whole area: without saying so, every repaint of the editor would paint the
  // board's cards hidden below it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  declare_key_context(this, kind_ == ItemKind::Note ? "Detail NoteEditor" : "Detail");
  // Chosen once from the stored text when the item opens; later only the user's commands switch
  // the mode.
  preview_ = kind_ == ItemKind::Note && detail::note_opens_in_preview(item.text);

  save_timer_.setSingleShot(true);
  save_timer_.setInterval(st::kSaveDelayMs);
  connect(&save_timer_, &QTimer::timeout, this, [this] { (void)commit(); });

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(build_header());
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  QWidget* main_area = build_main_area(item);
  body->addWidget(main_area, 1);
  body->addWidget(build_side_column(item));
  root->addLayout(body, 1);

  load(item);
  for (QWidget* input : {static_cast<QWidget*>(title_), static_cast<QWidget*>(link_),
                         static_cast<QWidget*>(description_), static_cast<QWidget*>(note_)}) {
    if (input) watch(input);
  }
  install_commands();
  // These two set up the header's buttons from the main area, so they run when both have been
  // built.
  show_note_mode();
  show_zoom();
}

ItemDetailView::~ItemDetailView() = default;

// Runs before the main area exists, so the zoom buttons look up stage_ when clicked and not here.
// The zoom and preview buttons stay null for kinds that do not use them.
QWidget* ItemDetailView::build_header() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("detail-header"));
  bar->setFixedHeight(st::kHeaderHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(px(st::kHeaderPaddingRem), 0, px(st::kHeaderPaddingRem), 0);
  row->setSpacing(px(st::kHeaderGapRem));

  auto* back = header_button("back", "chevron-left", bar);
  back->setText(ui_qtext(TextId::Back));
  back->setToolTip(tooltip_with_keys(TextId::Close, "escape"));
  connect(back, &QAbstractButton::clicked, this, &ItemDetailView::close_view);
  prev_ = header_button("prev", "arrow-left", bar);
  prev_->setToolTip(tooltip_with_keys(TextId::Previous, "left"));
  connect(prev_, &QAbstractButton::clicked, this, [this] { step(-1); });
  next_ = header_button("next", "arrow-right", bar);
  next_->setToolTip(tooltip_with_keys(TextId::Next, "right"));
  connect(next_, &QAbstractButton::clicked, this, [this] { step(+1); });
  position_ = new QLabel(bar);
  position_->setObjectName(QStringLiteral("detail-position"));
  QFont small = position_->font();
  small.setPixelSize(px(st::kPositionTextRem));
  position_->setFont(small);
  position_->setContentsMargins(px(st::kPositionPaddingRem), 0, px(st::kPositionPaddingRem), 0);
  QPalette faint = position_->palette();
  faint.setColor(QPalette::WindowText, tessarine::app::palette().q(PaletteRole::FaintText));
  position_->setPalette(faint);

  row->addWidget(back);
  row->addWidget(prev_);
  row->addWidget(next_);
  row->addWidget(position_);
  row->addStretch(1);
  if (kind_ == ItemKind::Image) {
    zoom_out_ = header_button("image-zoom-out", "minus", bar);
    zoom_out_->setToolTip(tooltip_with_keys(TextId::Smaller, "cmd--"));
    connect(zoom_out_, &QAbstractButton::clicked, this,
            [this] { stage_->zoom_by(detail::kZoomOutStep); });
    // Has no icon, because show_zoom writes the current percentage on it as its text.
    zoom_fit_ = header_button("image-zoom-fit", "", bar);
    zoom_fit_->setToolTip(ui_qtext(TextId::FitToWindow));
    connect(zoom_fit_, &QAbstractButton::clicked, this, [this] { stage_->fit(); });
    zoom_in_ = header_button("image-zoom-in", "plus", bar);
    zoom_in_->setToolTip(tooltip_with_keys(TextId::Larger, "cmd-="));
    connect(zoom_in_, &QAbstractButton::clicked, this,
            [this] { stage_->zoom_by(detail::kZoomInStep); });
    for (QAbstractButton* b : {zoom_out_, zoom_fit_, zoom_in_}) row->addWidget(b);
  }
  if (kind_ == ItemKind::Note) {
    toggle_ = header_button("toggle-preview", "eye", bar);
    connect(toggle_, &QAbstractButton::clicked, this, &ItemDetailView::toggle_preview);
    row->addWidget(toggle_);
  }
  auto* trash = header_button("trash-item", "trash", bar);
  trash->setToolTip(tooltip_with_keys(TextId::MoveToTrash, "cmd-backspace"));
  connect(trash, &QAbstractButton::clicked, this, &ItemDetailView::trash_item);
  row->addWidget(trash);
  return bar;
}

// Builds both pages at once and keeps them, so switching modes loses neither the editor's text nor
// its undo history.
QWidget* ItemDetailView::build_note_area() {
  note_stack_ = new QStackedWidget(this);

  // The rendered preview.
  auto* preview_page = new QWidget(note_stack_);
  preview_page->setObjectName(QStringLiteral("note-preview"));
  auto* preview_layout = new QVBoxLayout(preview_page);
  preview_layout->setContentsMargins(px(st::kNoteSidePaddingRem), px(st::kPreviewTopBottomRem),
                                     px(st::kNoteSidePaddingRem), px(st::kPreviewTopBottomRem));
  preview_view_ = new NotePreview(preview_page);
  preview_layout->addWidget(centred_column(preview_view_, preview_page));
  connect(preview_view_, &NotePreview::edit_requested, this, &ItemDetailView::edit_note);
  connect(preview_view_, &NotePreview::copy_requested, this, &ItemDetailView::copy_note_text);

  // The editor under its toolbar.
  editor_page_ = new QWidget(note_stack_);
  auto* editor_layout = new QVBoxLayout(editor_page_);
  editor_layout->setContentsMargins(px(st::kNoteSidePaddingRem), px(st::kToolbarTopRem),
                                    px(st::kNoteSidePaddingRem), px(st::kEditorBottomRem));
  editor_layout->setSpacing(px(st::kEditorTopRem));
  auto* toolbar = new QWidget(editor_page_);
  toolbar->setObjectName(QStringLiteral("note-toolbar"));
  // A narrow column wraps the buttons onto further rows instead of cutting them off.
  auto* tools = new FlowLayout(toolbar, px(st::kToolbarGapRem));
  for (const NoteFormat& f : note_formats()) {
    // A separator goes before the first button of a group, which depends on the order of
    // note_formats().
    if (f.command == Command::FormatHeading1 || f.command == Command::FormatBullets ||
        f.command == Command::FormatCodeBlock) {
      tools->addWidget(new ToolbarSeparator(toolbar));
    }
    // The buttons take no focus: the editor keeps its selection and caret.
    auto* button = header_button(f.icon, f.icon, toolbar);
    button->setToolTip(tooltip_with_keys(f.label, f.binding));
    const Command command = f.command;
    connect(button, &QAbstractButton::clicked, this, [this, command] { format(command); });
    tools->addWidget(button);
  }
  editor_layout->addWidget(centred_column(toolbar, editor_page_));

  note_ = new DetailTextEdit(editor_page_);
  note_->setObjectName(QStringLiteral("note-editor"));
  note_->setPlaceholderText(ui_qtext(TextId::WriteInMarkdown));
  note_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  note_->setFrameShape(QFrame::NoFrame);
  QFont text_font = note_->font();
  text_font.setPixelSize(st::kEditorTextPx);
  note_->setFont(text_font);
  note_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(note_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Built anew for each request and run with exec, which returns only after the menu closes, so
    // it can live on the stack along with the lambda below.
    QMenu menu(note_);
    menu.setObjectName(QStringLiteral("note-format-menu"));
    auto add = [this](QMenu* into, Command command) {
      // The result is used without a check, so a command added to this menu must have an entry
      // among the note formats.
      const auto f = note_format(command);
      into->addAction(ui_qtext(f->label), this, [this, command] { format(command); });
    };
    using C = Command;
    for (C c :
         {C::FormatBold, C::FormatItalic, C::FormatStrikethrough, C::FormatCode, C::FormatLink})
      add(&menu, c);
    menu.addSeparator();
    QMenu* heading = menu.addMenu(ui_qtext(TextId::Heading));
    for (C c : {C::FormatHeading1, C::FormatHeading2, C::FormatHeading3}) add(heading, c);
    QMenu* list = menu.addMenu(ui_qtext(TextId::List));
    for (C c : {C::FormatBullets, C::FormatNumbers, C::FormatChecklist}) add(list, c);
    for (C c : {C::FormatQuote, C::FormatCodeBlock, C::FormatDivider}) add(&menu, c);
    menu.addSeparator();
    // Read as the menu opens: cutting and copying need a selection, while pasting depends on what
    // the clipboard holds.
    const bool selected = note_->textCursor().hasSelection();
    menu.addAction(ui_qtext(TextId::Cut), note_, &QPlainTextEdit::cut)->setEnabled(selected);
    menu.addAction(ui_qtext(TextId::Copy), note_, &QPlainTextEdit::copy)->setEnabled(selected);
    menu.addAction(ui_qtext(TextId::Paste), note_, &QPlainTextEdit::paste)
        ->setEnabled(note_->canPaste());
    menu.addSeparator();
    menu.addAction(ui_qtext(TextId::SelectAll), note_, &QPlainTextEdit::selectAll);
    menu.exec(note_->mapToGlobal(at));
  });
  editor_layout->addWidget(centred_column(note_, editor_page_), 1);

  // show_note_mode selects these pages by number: the preview is 0 and the editor 1.
  note_stack_->addWidget(preview_page);
  note_stack_->addWidget(editor_page_);
  return note_stack_;
}

// Chooses the area by kind and records it in the matching member, leaving the others null;
// render() tests those members to know what to refresh. Without a workspace, a link or document
// gets an empty widget.
QWidget* ItemDetailView::build_main_area(const Item& item) {
  switch (kind_) {
    case ItemKind::Note:
      return build_note_area();
    case ItemKind::Image:
      return build_picture_area(item);
    case ItemKind::Bookmark:
      if (ws_) {
        // The preview card keeps its height, so in a low window the title and the controls
        // below it scroll into view instead of being squeezed and cut.
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("link-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the link area follow the viewport's width, so only its height can scroll.
        scroll->setWidgetResizable(true);
        link_area_ = new LinkArea(*ws_, item, scroll);
        scroll->setWidget(link_area_);
        // The view paints the background beneath it.
        scroll->viewport()->setAutoFillBackground(false);
        link_area_->setAutoFillBackground(false);
        return scroll;
      }
      break;
    case ItemKind::Document:
      if (ws_) return document_area_ = new DocumentArea(*ws_, item, this);
      break;
  }
  return new QWidget(this);
}

// An item without a file still gets a stage, with an empty path and the size recorded in the item.
QWidget* ItemDetailView::build_picture_area(const Item& item) {
  QString path;
  if (ws_) {
    if (auto file = store::asset_path(ws_->library(), item))
      path = QFile::decodeName(file->c_str());
  }
  stage_ = new PictureStage(path, detail::item_picture_size(item), this);
  connect(stage_, &PictureStage::zoom_changed, this, &ItemDetailView::show_zoom);
  return stage_;
}

void ItemDetailView::show_zoom() {
  // The stage and the three zoom buttons exist for the same kind, so this test covers the buttons
  // as well.
  if (!stage_) return;
  const bool zoomable = stage_->zoomable();
  for (QAbstractButton* b : {zoom_out_, zoom_fit_, zoom_in_}) b->setVisible(zoomable);
  zoom_out_->setEnabled(detail::zoomed_in(stage_->zoom()));
  zoom_fit_->setText(QString::number(stage_->zoom_percent()) + QLatin1Char('%'));
}

QWidget* ItemDetailView::build_side_column(const Item& item) {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("inspector"));
  scroll->setFixedWidth(st::kSideColumnWidth);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  auto* column = new QWidget(scroll);
  column->setObjectName(QStringLiteral("detail-inspector"));
  auto* layout = new QVBoxLayout(column);
  const int pad = px(st::kSidePaddingRem);
  // The extra pixel on the left leaves room for the border that paintEvent draws along the
  // column's edge.
  layout->setContentsMargins(pad + st::kSeparatorWidth, pad, pad, pad);
  layout->setSpacing(px(st::kSideGapRem));

  title_ = new DetailLineEdit(column);
  title_->setObjectName(QStringLiteral("detail-title"));
  title_->setPlaceholderText(ui_qtext(TextId::Title));
  layout->addWidget(field_row(TextId::Title, title_, column));

  link_ = new DetailLineEdit(column);
  link_->setObjectName(QStringLiteral("detail-link"));
  link_->setPlaceholderText(QStringLiteral("https://"));
  description_ = new DetailTextEdit(column);
  description_->setObjectName(QStringLiteral("detail-description"));
  description_->setPlaceholderText(ui_qtext(TextId::Description));
  // Tab moves on to the next input instead of inserting a tab character.
  description_->setTabChangesFocus(true);
  connect(description_, &QPlainTextEdit::textChanged, this, &ItemDetailView::fit_description);
  for (QWidget* input : {static_cast<QWidget*>(title_), static_cast<QWidget*>(link_),
                         static_cast<QWidget*>(description_)})
    install_input_context_menu(input);
  // A link has an address and a description; a picture or a document notes (kept in the same
  // field); a note's text is its main area. Inputs not shown still load and save their texts.
  if (kind_ == ItemKind::Bookmark) {
    layout->addWidget(field_row(TextId::Link, link_, column));
    layout->addWidget(field_row(TextId::Description, description_, column));
  } else {
    // Hidden inputs stay children of the column but in no layout, so they take up no space.
    link_->hide();
    if (kind_ == ItemKind::Note) {
      description_->hide();
    } else {
      layout->addWidget(field_row(TextId::Notes, description_, column));
    }
  }
  if (ws_) {
    inspector_ = new ItemInspector(*ws_, item, column);
    layout->addWidget(inspector_);
  }
  layout->addStretch(1);

  // True for any kind but a note, whose editor build_main_area has already made.
  if (!note_) {
    // Items other than notes keep their (empty) body in a hidden editor, so that every opening
    // reads and saves the same four texts.
    note_ = new DetailTextEdit(column);
    note_->hide();
  }
  scroll->setWidget(column);
  // The view paints the column's background and border beneath it.
  scroll->viewport()->setAutoFillBackground(false);
  column->setAutoFillBackground(false);
  side_ = scroll;
  return scroll;
}

void ItemDetailView::fit_description() {
  // From 3 to 10 rows high, growing with the text.
  const int rows = std::clamp(description_->document()->lineCount(), st::kDescriptionMinRows,
                              st::kDescriptionMaxRows);
  const int line = description_->fontMetrics().lineSpacing();
  // The fixed height must hold the frame and the document's margin, above and below, besides the
  // rows. A text of 1 line gets 3 rows, one of 14 lines gets 10 and scrolls.
  const int frame = 2 * description_->frameWidth() +
                    static_cast<int>(2 * description_->document()->documentMargin());
  description_->setFixedHeight(rows * line + frame);
}

void ItemDetailView::install_commands() {
  using C = Command;
  // A handler can be called after the view is gone, or close it while running; the weak pointer
  // makes a late call do nothing.
  QPointer<ItemDetailView> self = this;
  auto on = [this, self](Command command, std::function<void(ItemDetailView&)> body) {
    dispatcher_.on(this, command, [self, body = std::move(body)] {
      if (self) body(*self);
    });
  };
  on(C::Escape, [](ItemDetailView& v) { v.close_view(); });
  on(C::NextItem, [](ItemDetailView& v) { v.step(+1); });
  on(C::PrevItem, [](ItemDetailView& v) { v.step(-1); });
  on(C::DeleteSelection, [](ItemDetailView& v) { v.trash_item(); });
  on(C::EditNote, [](ItemDetailView& v) { v.edit_note(); });
  on(C::CopyNoteText, [](ItemDetailView& v) { v.copy_note_text(); });
  // Only a picture zooms; elsewhere in the view the keys do nothing (the board's zoom is not
  // what the user looks at).
  on(C::ZoomIn, [](ItemDetailView& v) {
    if (v.stage_) v.stage_->zoom_by(detail::kZoomInStep);
  });
  on(C::ZoomOut, [](ItemDetailView& v) {
    if (v.stage_) v.stage_->zoom_by(detail::kZoomOutStep);
  });
  on(C::UndoChange, [](ItemDetailView& v) {
    if (v.ws_) v.ws_->undo_change();
  });
  on(C::RedoChange, [](ItemDetailView& v) {
    if (v.ws_) v.ws_->redo_change();
  });
  on(C::CopySelection, [](ItemDetailView& v) {
    if (v.ws_) copy_items(*v.ws_);
  });
  // Takes the commands from the same table as the toolbar, so a key, a button and a menu entry all
  // end in format(). They are registered for any kind of item, and format() itself turns away
  // those that are not notes.
  for (const NoteFormat& f : note_formats()) {
    const Command command = f.command;
    on(command, [command](ItemDetailView& v) { v.format(command); });
  }
}

// Accepts a line edit or a plain text editor. For another widget just the event filter would be
// installed, and its typing would go unnoticed.
void ItemDetailView::watch(QWidget* input) {
  input->installEventFilter(this);
  if (auto* line = qobject_cast<QLineEdit*>(input)) {
    connect(line, &QLineEdit::textChanged, this, &ItemDetailView::changed);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(input)) {
    connect(text, &QPlainTextEdit::textChanged, this, &ItemDetailView::changed);
  }
}

bool ItemDetailView::eventFilter(QObject* watched, QEvent* event) {
  // Leaving an input saves at once; a menu opened over it is not leaving it.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    (void)watched;
    (void)commit();
  }
  // The event is passed on and not consumed, so the input still handles losing its focus.
  return DetailView::eventFilter(watched, event);
}

void ItemDetailView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Palette pal = tessarine::app::palette();
  // The view is declared opaque, so this must cover the whole rectangle before the border and the
  // column go on top.
  p.fillRect(rect(), pal.q(PaletteRole::PopoverSurface));
  // The header's bottom border.
  p.fillRect(QRect(0, st::kHeaderHeight - 1, width(), 1), pal.q(PaletteRole::Border));
  if (side_) {
    // The scroll area is a direct child of the view, so its geometry is already in the coordinates
    // painted here.
    const QRect column = side_->geometry();
    p.fillRect(column, pal.q(PaletteRole::SidePanel));
    p.fillRect(QRect(column.topLeft(), QSize(st::kSeparatorWidth, column.height())),
               pal.q(PaletteRole::Border));
  }
}

void ItemDetailView::changed() {
  // Texts set by load and follow_item emit the same signals as typing but are not the user's
  // edits.
  if (loading_) return;
  schedule_save();
  if (preview_) render();
}

// The buffer names the moment to save, and the timer is restarted with the time left until then.
// If that moment has passed, the negative wait becomes 0 and the save runs on the next turn of the
// event loop.
void ItemDetailView::schedule_save() {
  const auto now = detail::EditBuffer::Clock::now();
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(buffer_.edited(now) - now);
  save_timer_.start(std::max<int>(0, static_cast<int>(wait.count())));
}

// Reads the four inputs as they stand, hidden ones included, through the functions that keep the
// characters unchanged. Comparisons with the buffer start from this value.
detail::DetailEdits ItemDetailView::typed() const {
  return {item_id, line_text(*title_), line_text(*link_), editor_text(*description_),
          editor_text(*note_)};
}

detail::DetailEdits ItemDetailView::read_detail_inputs() const {
  const Item* item = ws_ ? ws_->library().item(item_id) : nullptr;
  const detail::DetailEdits now = typed();
  // With the item gone from the library there is nothing to plan against, so the inputs' own texts
  // are the answer.
  if (!item) return now;
  return buffer_.plan(detail::item_texts(*item), now).write;
}

// Must run before typed() is read, or the text being composed would be left out. An input with
// nothing composing is left alone.
void ItemDetailView::commit_compositions() {
  title_->commit_composition();
  link_->commit_composition();
  description_->commit_composition();
  note_->commit_composition();
}

Status ItemDetailView::save_typed() {
  // This save stands in for the scheduled one, so the timer must not fire a second time for the
  // same text.
  save_timer_.stop();
  // Without a workspace there is nowhere to save, and that counts as success so that callers can
  // go on.
  if (!ws_) return {};
  const detail::DetailEdits now = typed();
  if (!buffer_.unsaved(now)) {
    buffer_.unchanged();
    return {};
  }
  // Takes the newest copy of the item. If the library no longer has it, the last known copy is
  // passed on, so the typed text still has an item to go with.
  if (const Item* item = ws_->library().item(item_id)) known_ = *item;
  Status saved = ws_->save_typed_text(buffer_, known_, now);
  // Shown as an Error notice; the text stays pending and is tried again with the next edit.
  if (!saved) buffer_.save_failed(detail::EditBuffer::Clock::now());
  return saved;
}

Status ItemDetailView::commit_unsaved(Workspace&) {
  commit_compositions();
  return save_typed();
}

bool ItemDetailView::holds_unsaved() const { return buffer_.unsaved(typed()); }

void ItemDetailView::load(const Item& item) {
  const detail::DetailEdits item_now = detail::item_texts(item);
  // Covers the four writes below; without it each would reach changed() and schedule a save of
  // text just read.
  loading_ = true;
  set_line_text(*title_, item_now.title);
  set_line_text(*link_, item_now.link);
  set_editor_text(*description_, item_now.description);
  set_editor_text(*note_, item_now.notes);
  loading_ = false;
  // The baseline is what the inputs hold, which may differ from the item (line ends): opening
  // and closing an item is no edit.
  buffer_.load(item_now, typed(), ws_ ? ws_->recorded_stamp(item) : std::nullopt);
  fit_description();
}

namespace {

// Gives a view into the string's own memory, valid as long as the string lives unchanged. A
// temporary is fine as an argument of one call, since it lasts until the full expression ends.
std::u16string_view utf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// Sets an input to the item's new text with its caret at the same place in the text.
void follow_text(DetailLineEdit& input, const std::string& text) {
  // The old text and caret are read first, because setting the text moves the caret.
  const QString before = input.text();
  const int at = input.cursorPosition();
  set_line_text(input, text);
  input.setCursorPosition(static_cast<int>(
      detail::follow_caret(utf16(before), utf16(input.text()), static_cast<size_t>(at))));
}

void follow_text(DetailTextEdit& input, const std::string& text) {
  // toPlainText swaps some characters for others one for one, so its offsets still agree with
  // cursor positions.
  const QString before = input.toPlainText();
  const int at = input.textCursor().position();
  set_editor_text(input, text);
  // textCursor() returns a copy, so the moved cursor takes effect only once it is handed back.
  QTextCursor cursor = input.textCursor();
  cursor.setPosition(static_cast<int>(
      detail::follow_caret(utf16(before), utf16(input.toPlainText()), static_cast<size_t>(at))));
  input.setTextCursor(cursor);
}

}  // namespace

// Called from render(), which has checked ws_. The buffer names the fields that should take the
// item's new text, and the rest keep what was typed.
void ItemDetailView::follow_item(const Item& item) {
  const detail::DetailEdits current = detail::item_texts(item);
  const std::vector<detail::TextField> fields = buffer_.to_follow(current, typed());
  if (!fields.empty()) {
    loading_ = true;
    for (detail::TextField field : fields) {
      const std::string& text = detail::text_of(current, field);
      switch (field) {
        case detail::TextField::Title:
          follow_text(*title_, text);
          break;
        case detail::TextField::Link:
          follow_text(*link_, text);
          break;
        case detail::TextField::Description:
          follow_text(*description_, text);
          break;
        case detail::TextField::Notes:
          follow_text(*note_, text);
          break;
      }
    }
    loading_ = false;
    // Read back after the writes, because an input may hold the text slightly differently, for
    // example in its line ends. The buffer is told both forms, so that difference does not look
    // like an edit.
    const detail::DetailEdits shown = typed();
    for (detail::TextField field : fields)
      buffer_.followed(field, detail::text_of(current, field), detail::text_of(shown, field));
  }
  // Nothing unsaved: the view holds the version of the file the library read last.
  if (!buffer_.unsaved(typed())) buffer_.caught_up(ws_->recorded_stamp(item));
}

// Brings the view up to date with the library, first the inputs and then the widgets that show
// their texts. It gives up early when the workspace or the item is gone, leaving the last state on
// screen.
void ItemDetailView::render() {
  if (!ws_) return;
  const Item* item = ws_->library().item(item_id);
  if (!item) return;
  // The item is copied only when the workspace's revision has moved, not on each render.
  if (known_revision_ != ws_->revision()) {
    known_revision_ = ws_->revision();
    known_ = *item;
  }
  // A reload replaces all four texts and starts a new baseline, so it also settles a pending sync
  // and cancels the scheduled save. A sync is gentler and leaves other fields alone.
  if (reload) {
    reload = false;
    sync_inputs = false;
    save_timer_.stop();
    load(*item);
  } else if (sync_inputs) {
    sync_inputs = false;
    follow_item(*item);
  }

  const board::JustifiedLayout* list = ws_->shown_list();
  const detail::DetailPosition at =
      list ? detail::detail_position(list->ids, item_id) : detail::detail_position({}, item_id);
  // The buttons use the same step_target as step(), so an enabled button has a neighbour to go to.
  prev_->setEnabled(detail::step_target(at, -1).has_value());
  next_->setEnabled(detail::step_target(at, +1).has_value());
  position_->setVisible(at.found);
  if (at.found) {
    position_->setText(
        qstr(fill_placeholders(ui_text(TextId::IOfN), {{"i", std::to_string(at.number())},
                                                       {"n", std::to_string(at.count)}})));
  }
  // Takes the editor's text and not the item's, so changes that are not saved yet show as well.
  if (preview_ && preview_view_) preview_view_->show_markdown(editor_text(*note_));
  if (stage_) stage_->follow_size(detail::item_picture_size(*item));
  if (inspector_) inspector_->show_item(*item, ws_->library().board(item->board));
  if (link_area_) link_area_->show_item(*item, is_fetching_metadata(*ws_, item_id));
  if (document_area_) document_area_->show_item(*item);
  // Focus is set once, in the first render that finds the view visible; later renders must not
  // pull it away from where the user put it.
  if (focus_pending_ && isVisible()) {
    focus_pending_ = false;
    focus_on_open();
  }
}

void ItemDetailView::show_note_mode() {
  if (!note_stack_) return;
  // The label and icon name what a click will do, so in the preview the button offers editing.
  note_stack_->setCurrentIndex(preview_ ? 0 : 1);
  toggle_->setText(ui_qtext(preview_ ? TextId::EditButton : TextId::PreviewButton));
  // The cast holds because build_header made this button with header_button.
  static_cast<HeaderButton*>(toggle_)->set_icon_name(preview_ ? "pencil" : "eye");
  if (preview_) preview_view_->show_markdown(editor_text(*note_));
}

// A note opened for editing is ready to type in. Otherwise the view itself takes the focus, so
// keys such as the arrows reach its commands and not an input.
void ItemDetailView::focus_on_open() {
  if (kind_ == ItemKind::Note && !preview_) {
    note_->setFocus(Qt::OtherFocusReason);
  } else {
    setFocus(Qt::OtherFocusReason);
  }
}

void ItemDetailView::close_view() {
  commit_compositions();
  // A failed save keeps the view open with the typed text still in its inputs.
  if (!commit()) return;
  // Closing can destroy this view and its members with it, so the remaining calls go through a
  // local pointer.
  QPointer<Workspace> ws = ws_;
  if (!ws) return;
  ws->close_detail();
  ws->focus_content();
  ws->notify();
}

void ItemDetailView::step(int by) {
  commit_compositions();
  // The save comes before the list is read, since saving can change the item and with it the list.
  // If it fails, the view stays on this item.
  if (!commit() || !ws_) return;
  const board::JustifiedLayout* list = ws_->shown_list();
  if (!list) return;
  const detail::DetailPosition at = detail::detail_position(list->ids, item_id);
  const std::optional<size_t> target = detail::step_target(at, by);
  if (!target) return;
  // Copied, as the list belongs to the workspace and may change during the next calls.
  const Id next = list->ids[*target];
  ws_->selection().set({next}, next);
  // Comes last, because opening the neighbour may replace this view.
  open_neighbour_(next);
}

void ItemDetailView::trash_item() {
  // What was typed goes to the trash with the item: a quick Ctrl+Backspace loses nothing.
  commit_compositions();
  if (!commit() || !ws_) return;
  move_to_trash(*ws_, {item_id});
}

void ItemDetailView::format(Command command) {
  const std::optional<NoteFormat> f = note_format(command);
  if (!f || kind_ != ItemKind::Note) return;
  // The marks are placed around the editor's real text, so a word still being composed has to
  // become part of it first.
  note_->commit_composition();
  // Formatting needs the editor and its selection in view, so the preview gives way to it.
  if (preview_) {
    preview_ = false;
    show_note_mode();
  }
  format_editor(*note_, f->kind, f->level);
  note_->setFocus(Qt::OtherFocusReason);
  schedule_save();
}

// Goes to the editor from either mode and leaves the caret where it was. For other kinds it
// returns at once, as their editor is hidden.
void ItemDetailView::edit_note() {
  if (kind_ != ItemKind::Note) return;
  preview_ = false;
  show_note_mode();
  note_->setFocus(Qt::OtherFocusReason);
}

void ItemDetailView::toggle_preview() {
  if (kind_ != ItemKind::Note) return;
  // Committed first so that the preview built below includes it. The result of the save is
  // ignored: switching modes keeps the text in the editor, so a failure loses nothing.
  commit_compositions();
  (void)commit();
  preview_ = !preview_;
  show_note_mode();
  if (preview_) {
    setFocus(Qt::OtherFocusReason);
  } else {
    note_->setFocus(Qt::OtherFocusReason);
  }
}

void ItemDetailView::copy_note_text() const {
  // Copies the whole note, whatever is selected, and as Markdown source in both modes. The exact
  // conversions keep non-breaking spaces and a leading U+FEFF.
  QApplication::clipboard()->setText(exact_qstring(editor_text(*note_)));
}

}  // namespace tessarine::app
