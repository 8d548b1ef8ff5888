// Operations on a top-level window: prompts (buttons, Return, Escape, the starting focus, one
// reply however they end), zoom and activation in a later turn, the title.

#include "platform/window_ops.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "support/workspace_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// Returns the shared application object, which must exist before SetUp makes its widget.
QApplication& app() { return tessarine::test::qt_app(); }

class WindowOpsTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> window;
  // One entry per reply, so a second reply to the same prompt would show as an extra element. A
  // number is the index of the chosen answer in the list given to the prompt; nullopt means it
  // ended without one.
  std::vector<std::optional<size_t>> replies;

  void SetUp() override {
    app();
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Each callback appends to the same `replies`, so a test with several prompts clears the list
  // where it compares it again.
  platform::PromptReply record() {
    return [this](std::optional<size_t> answer) { replies.push_back(answer); };
  }

  // A prompt opens in a later turn of the event loop, so this runs up to 20 passes until the box
  // appears as a child of the window. Null means that none opened.
  QMessageBox* open_box() {
    QMessageBox* box = nullptr;
    for (int i = 0; i < 20 && !box; ++i) {
      QCoreApplication::processEvents();
      box = window->findChild<QMessageBox*>();
    }
    return box;
  }

  // Puts the buttons in the order of the prompt's answers, read from a property on each one,
  // because QMessageBox arranges them by role and platform style. The property values must run
  // from 0 to one less than the number of buttons.
  std::vector<QPushButton*> buttons(QMessageBox* box) {
    std::vector<QPushButton*> out(box->buttons().size());
    for (QAbstractButton* b : box->buttons())
      out[b->property("tessarine-answer").toULongLong()] = qobject_cast<QPushButton*>(b);
    return out;
  }
};

// The kind, not the label, decides how an answer behaves: OK and Delete are both Normal, and only
// Cancel can be the Escape button.
const platform::PromptAnswer kOk{platform::PromptAnswer::Kind::Normal, QStringLiteral("OK")};
const platform::PromptAnswer kDelete{platform::PromptAnswer::Kind::Normal,
                                     QStringLiteral("Delete")};
const platform::PromptAnswer kCancel{platform::PromptAnswer::Kind::Cancel,
                                     QStringLiteral("Cancel")};

TEST_F(WindowOpsTest, PromptOpensLaterWithOneButtonPerAnswer) {
  platform::WindowOps ops(window.get());
  ops.prompt(platform::PromptLevel::Warning, "Empty the Trash?",
             QStringLiteral("This cannot be undone."), {kOk, kDelete, kCancel}, record());
  EXPECT_FALSE(window->findChild<QMessageBox*>()) << "not inside the call";
  QMessageBox* box = open_box();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Empty the Trash?");
  EXPECT_EQ(box->informativeText(), "This cannot be undone.");
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  auto b = buttons(box);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0]->text(), "OK");
  EXPECT_EQ(box->defaultButton(), b[0]) << "Return answers the first";
  EXPECT_EQ(box->escapeButton(), b[2]);
  EXPECT_TRUE(b[1]->hasFocus()) << "the last answer that is not a cancel one";
  // Delete is at index 1 in the list, so the reply must be 1, wherever the button stands in the
  // box.
  b[1]->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(replies, (std::vector<std::optional<size_t>>{1}));
}

// A message and its detail name items and files: both are shown as written, never as HTML.
TEST_F(WindowOpsTest, PromptShowsItsTextsAsWritten) {
  platform::WindowOps ops(window.get());
  // Both texts look like HTML, which a label left to detect its format would render and not show
  // as typed.
  const QString message = QStringLiteral("<b>x</b><img src=\"missing.png\"> & co");
  const QString detail = QStringLiteral("<i>y</i>");
  ops.prompt(platform::PromptLevel::Warning, message, detail, {kOk, kCancel}, record());
  QMessageBox* box = open_box();
  ASSERT_TRUE(box);
  std::vector<QString> shown;
  for (QLabel* label : box->findChildren<QLabel*>()) {
    // Labels without text, such as one that holds only the icon, say nothing about the format.
    if (label->text().isEmpty()) continue;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    shown.push_back(label->text());
  }
  // The order of the child labels does not matter; sorted, "<b>" comes before "<i>", so the
  // message stands before the detail.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<QString>{message, detail}));
  box->reject();
  QCoreApplication::processEvents();
}

TEST_F(WindowOpsTest, PromptFocusAndEscapeForOtherAnswerLists) {
  struct Case {
    std::vector<platform::PromptAnswer> answers;
    // Whether the last button must have the focus; where this is false, the focus is not checked.
    bool focused;
    bool escape;
  };
  const Case cases[] = {
      {{kOk}, false, false},              // the only answer is the first: no focus of its own
      {{kCancel, kCancel}, false, true},  // all cancel: none focused, Escape answers
      {{kCancel, kOk}, true, true},
  };
  for (const Case& c : cases) {
    platform::WindowOps ops(window.get());
    ops.prompt(platform::PromptLevel::Info, "?", std::nullopt, c.answers, record());
    // A guarded pointer, because the box may be deleted while the events after reject() are
    // handled. It would then be null, and the delete below does nothing.
    QPointer<QMessageBox> box = open_box();
    ASSERT_TRUE(box);
    auto b = buttons(box);
    EXPECT_EQ(box->escapeButton() != nullptr, c.escape);
    if (c.focused) {
      EXPECT_TRUE(b.back()->hasFocus());
    }
    box->reject();
    QCoreApplication::processEvents();
    // The window is the same for all cases and open_box takes the first box it finds, so an old
    // one must be gone before the next prompt.
    delete box.data();
  }
}

TEST_F(WindowOpsTest, PromptRepliesOnceAndWithoutAnswerWhenTheWindowGoes) {
  {
    // Gone before the prompt could open.
    platform::WindowOps ops(window.get());
    // Only queued at this point: the window is destroyed before the event loop runs, and the
    // caller must still get its one reply, without an answer.
    ops.prompt(platform::PromptLevel::Info, "?", std::nullopt, {kOk}, record());
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(replies, (std::vector<std::optional<size_t>>{std::nullopt}));
  }
  replies.clear();
  // Called by hand to make a new window, since the first half destroyed the fixture's.
  SetUp();
  {
    // Gone while the prompt was open.
    platform::WindowOps ops(window.get());
    ops.prompt(platform::PromptLevel::Info, "?", std::nullopt, {kOk, kCancel}, record());
    // Makes sure the box is really open, so that destroying the window now ends a visible prompt
    // and not a queued one.
    ASSERT_TRUE(open_box());
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(replies, (std::vector<std::optional<size_t>>{std::nullopt}));
  }
}

TEST_F(WindowOpsTest, ZoomHappensInALaterTurnAndTogglesBack) {
  platform::WindowOps ops(window.get());
  // Still not maximized right after the call; QTRY_VERIFY then runs the event loop until the
  // change arrives.
  ops.zoom();
  EXPECT_FALSE(window->isMaximized());
  QTRY_VERIFY(window->isMaximized());
  ops.zoom();
  QTRY_VERIFY(!window->isMaximized());
}

TEST_F(WindowOpsTest, TitleAndBounds) {
  platform::WindowOps ops(window.get());
  ops.set_title(QStringLiteral("Tessarine"));
  EXPECT_EQ(ops.title(), "Tessarine");
  const Bounds b = ops.bounds();
  // The bounds include the window's frame, so they are compared with frameGeometry and not with
  // the size of the content.
  EXPECT_EQ(b.width, float(window->frameGeometry().width()));
  EXPECT_EQ(b.height, float(window->frameGeometry().height()));

  // Without a window, the bounds start at 0, 0 and have the fixed fallback size.
  platform::WindowOps none(nullptr);
  EXPECT_EQ(none.bounds(), (Bounds{0, 0, platform::WindowOps::kNoScreenWidth,
                                   platform::WindowOps::kNoScreenHeight}));
  none.minimize();  // nothing to do, nothing fails
  none.zoom();
}

}  // namespace
