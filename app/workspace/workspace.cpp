#include "workspace/workspace.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "i18n/i18n.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/query/query.hpp"
#include "toasts/toast_overlay.hpp"
#include "ui/focus_home.hpp"
#include "workspace/add_queue.hpp"
#include "workspace/enrich_step.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/snapshot_writer.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kLog = "Tessarine::workspace";

QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

Workspace::Workspace(WorkspaceSetup setup, QWidget* window)
    : Entity(window),
      open_library_(std::move(setup.library), std::move(setup.data_dir), std::move(setup.cache_dir),
                    std::move(setup.prefs)),
      changes_(setup.from_snapshot),
      enrichment_(open_library_.cache_dir() / "thumbs", this),
      reopen_(std::move(setup.open_library)),
      window_(window) {
  setObjectName(QStringLiteral("workspace-state"));
  board::MainView view = board::MainView::boards();
  if (prefs().lastBoard) {
    const Board* board = library().board(*prefs().lastBoard);
    if (board && !board->in_trash()) view = board::MainView::board_view(board->id);
  }
  view_state_ = new ViewState(view, prefs().zoom, this);
  selection_ = new Selection(this);
  connect(view_state_, &ViewState::changed, this, &Workspace::notify);
  connect(selection_, &Selection::changed, this, &Workspace::notify_selection);
  // The grid zoom is also a preference, saved with every change.
  connect(view_state_, &ViewState::zoom_changed, this, [this](float zoom) {
    open_library_.change_prefs([zoom](Prefs& prefs) { prefs.zoom = zoom; });
  });
  if (window) toasts_ = new ToastOverlay(window);
  add_queue_ = new AddQueue(library(), this);
  enrich_results_ = new EnrichResultsQueue(this, enrichment_);
  link_previews_ = new LinkPreviews(this);
  snapshot_writer_ = new SnapshotWriter(this);
  history_ = new History(library(), this);
  connect_history();

  search_input_ = new QLineEdit(window);
  search_input_->setObjectName(QStringLiteral("search"));
  search_input_->setPlaceholderText(qstr(ui_text(TextId::Search)));
  search_input_->hide();  // until the window's header places it
  connect(search_input_, &QLineEdit::textChanged, this, [this](const QString& text) {
    view_state_->set_search_text(text.toStdString());
    selection_->clear_ids();
    notify();
  });
}

Workspace::~Workspace() {
  // The watcher's thread ends first, so that nothing sends into a channel nobody reads.
  open_library_.stop_watching();
  // Without a window the search input has no parent to take it along.
  if (search_input_ && !search_input_->parent()) delete search_input_;
}

QLineEdit* Workspace::search_input() const { return search_input_; }

FocusHome* Workspace::focus() const { return focus_; }

void Workspace::set_focus_home(FocusHome* home) { focus_ = home; }

query::ItemIndex& Workspace::item_index() const {
  item_index_.sync(library());
  return item_index_;
}

void Workspace::set_shown_list(std::shared_ptr<const board::JustifiedLayout> list) {
  shown_list_ = std::move(list);
}

void Workspace::library_changed() {
  // First, so that the rest of the pass sees an item written back.
  settle_detail();
  changes_.note_change();

  selection_->remove_missing([&](const Id& id) {
    const Item* item = library().item(id);
    return !item || item->in_trash();
  });

  emit canvas_items_to_place(std::nullopt);

  ViewState& vs = *view_state_;
  if (const auto colour_filter = vs.colour_filter()) {
    std::optional<Id> board;
    if (vs.view().is_board()) board = vs.view().board;
    auto counts = item_index().colour_counts(board);
    bool present = std::any_of(counts.begin(), counts.end(),
                               [&](const auto& c) { return c.first == *colour_filter; });
    if (!present) vs.set_colour_filter(std::nullopt);
  }

  const board::TagFilter tag_filter = vs.tag_filter();
  if (vs.view().is_board()) {
    const Board* board = library().board(vs.view().board);
    if (!board || board->in_trash()) {
      vs.set_view(board::MainView::boards());
      if (tag_filter.kind == board::TagFilter::Kind::Tag)
        vs.set_tag_filter(board::TagFilter::all());
    } else if (tag_filter.kind == board::TagFilter::Kind::Tag) {
      bool known = std::any_of(board->tags.begin(), board->tags.end(),
                               [&](const Tag& t) { return t.id == tag_filter.tag; });
      if (!known) vs.set_tag_filter(board::TagFilter::all());
    }
  } else if (tag_filter.kind == board::TagFilter::Kind::Tag) {
    vs.set_tag_filter(board::TagFilter::all());
  }

  if (detail_) {
    detail_->sync_inputs = true;
    detail_->update();
  }
  notify();
}

void Workspace::settle_detail() {
  // The save below runs this pass again through its undo step.
  if (!detail_ || settling_detail_) return;
  const QScopedValueRollback<bool> settling(settling_detail_, true);
  const Item* item = library().item(detail_->item_id);
  if (item && !item->in_trash()) return;
  // Typed text is never dropped: saved into the trashed item, written back, or kept in the
  // view when even that fails.
  if (detail_->holds_unsaved() && !detail_->commit_unsaved(*this).ok()) return;
  if (!detail_) return;  // the save opened the text elsewhere
  item = library().item(detail_->item_id);
  if (item && !item->in_trash()) return;
  QPointer<DetailView> gone = take_detail();
  const bool had_focus =
      gone->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == gone;
  gone->hide();
  gone->deleteLater();
  if (had_focus) focus_content();
}

std::optional<Id> Workspace::canvas_board() const {
  const board::MainView& view = view_state_->view();
  if (!view.is_board()) return std::nullopt;
  const Board* board = library().board(view.board);
  if (!board || board->layout != BoardLayout::Canvas) return std::nullopt;
  return board->id;
}

ToastOverlay* Workspace::toasts() const { return toasts_; }

bool Workspace::can_import() const {
  return isSignalConnected(QMetaMethod::fromSignal(&Workspace::import_requested));
}

void Workspace::show_toast(ToastKind kind, std::string message) {
  log::debug(kLog, "toast ({}): {}", toast_kind_name(kind), message);
  if (toasts_) toasts_->push(toast(kind, std::move(message)));
}

void Workspace::refresh() {
  // The work a frame starts: enrichment runs, the one-shot notices, imports of opened files.
  start_work_while_drawing(*this);
}

void Workspace::start_ticker() {
  if (ticker_) return;
  ticker_ = new QTimer(this);
  ticker_->setSingleShot(true);
  ticker_->setInterval(kTickMs);
  connect(ticker_, &QTimer::timeout, this, &Workspace::tick);
  ticker_->start();
}

void Workspace::tick() {
  workspace_tick(*this);
  emit ticked();
  // The next wait starts only now, so passes are at least the period apart.
  ticker_->start();
}

}  // namespace tessarine::app
