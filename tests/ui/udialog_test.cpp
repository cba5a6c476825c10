// The prompt through its real widgets: what each call sets, the ways of closing it, the typing aid
// of mode 1, the "hex" radio's clean-up, and what survives from one call to the next.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "tests/widgets/support/qt_print.h"
#include "tests/widgets/support/scripted_interaction.h"
#include "ui/forms/udialog.h"
#include "widgets/cp1250.h"

namespace vexil::testing {
namespace {

// One call of ShowPrompt, in the order of its parameters.
struct Call {
  // Captions are Unicode strings shown as given, while the text beside them is made of single
  // bytes, so a test that compares the two has to decode the bytes first.
  QString caption;
  std::string initialText;  // Windows-1250
  QString findCaption;
  // May be empty, as in GoTo. An empty caption is not what hides the second button: showDataType
  // does that, and a caption given for a hidden button is still set.
  QString findNextCaption;
  // Shows or hides the radio group and the second button together, and with them picks the height
  // of the form.
  bool showDataType = false;
  // 1 turns the typing aid on. The tables below also try 0, 2 and 255, and the aid stays off for
  // those.
  std::uint8_t mode = 0;
  // True gives the label "Nazwa:", false gives "Numer:".
  bool nameLabel = false;
};

// The full form: radio group, both buttons, mode 0. With no text both buttons start disabled, so a
// script run on Find() has to type something first or leave by closing the window.
Call Find(std::string text = {}) {
  return {QStringLiteral("Szukanie"),
          std::move(text),
          QStringLiteral("Znajdź"),
          QStringLiteral("Znajdź Następny"),
          true,
          0,
          false};
}

// The short form in mode 1. Several tests run it only for what it leaves behind: the mode stays at
// 1 until the next call has set its own.
Call GoTo(std::string text = {}) {
  return {
      QStringLiteral("Skocz do..."), std::move(text), QStringLiteral("&OK"), {}, false, 1, false};
}

// Changes nothing but the mode of the full form, so a difference between two such calls comes from
// the mode.
Call WithMode(std::uint8_t mode, std::string text = {}) {
  Call call = Find(std::move(text));
  call.mode = mode;
  return call;
}

// Holds one prompt for the whole of a test. Calling Prompt several times in one test therefore
// reopens the same widgets, which is how the tests see what a call hands on to the next.
// GoogleTest builds a new fixture for every test, so nothing passes between tests.
class TFDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed place and size give the centring checks a known window to measure against.
    main_.setGeometry(240, 228, 578, 374);
    main_.show();
    // The focus checks read QApplication::focusWidget(), which gives null while no window of the
    // application is active.
    QApplication::setActiveWindow(&main_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_));
  }

  void TearDown() override { script_.VerifyDone(); }

  // Runs `call` with the user doing `actions`, which must close the prompt.
  int Prompt(const Call& call, const std::function<void()>& actions) {
    // The answer is registered before ShowPrompt because that call returns only when the prompt
    // has closed; code placed after it could not drive the prompt. The lambdas keep references to
    // `actions`, which stay valid because ShowPrompt finishes inside this method.
    script_.ExpectModal(QStringLiteral("FDialog"), [&](QDialog& form) {
      EXPECT_EQ(&form, &dialog_);
      return AnswerAsUser(form, [&](QDialog&) { actions(); });
    });
    // Gives 1 for the first button and the keys that stand for it, and 2 for the second button.
    // Closing the window gives 2 as well, so a test expecting 2 does not by itself tell those two
    // apart.
    return dialog_.ShowPrompt(call.caption, call.initialText, call.findCaption,
                              call.findNextCaption, call.showDataType, call.mode, call.nameLabel);
  }

  // --- the user (public, for the tables' rows) -----------------------------------------------
 public:
  static QWidget* Focused() { return QApplication::focusWidget(); }

  // Sends the key to the focused widget, as a keyboard would, and to the prompt itself when
  // nothing has the focus. Pending events are handled before returning, so the next check sees
  // their effect.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    QTest::keyClick(target != nullptr ? target : &dialog_, key, modifiers);
    QApplication::processEvents();
  }

  // Clicks the middle of the widget. A disabled button ignores the click, and
  // EmptyEditLeavesOnlyTheWaysOfClosingTheWindow counts on that.
  void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
  }

  // Types into the edit one key at a time; gives the edit's text after each key.
  std::vector<QString> Type(const QString& keys) {
    // Keys go in one by one because the aid reacts to each change, and typing a string in one go
    // would show only the last state. The caret is not moved here: since the prompt opens with its
    // text selected, callers press End first if they want to append.
    std::vector<QString> texts;
    for (const QChar key : keys) {
      TypeText(dialog_.FindText, QString(key));
      texts.push_back(dialog_.FindText->text());
    }
    return texts;
  }

  // Moves the focus with Tab until it reaches a widget `accepts`.
  void TabUntil(const std::function<bool(QWidget*)>& accepts) {
    // Tests the focus before the first Tab, so a widget that already has it needs no key. The full
    // form has four stops (edit, two buttons, checked radio); eight presses are two rounds, after
    // which an unreachable target fails instead of looping for ever.
    for (int i = 0; i < 8 && !accepts(Focused()); ++i) Press(Qt::Key_Tab);
    // The fatal assertion leaves this helper only; the script that called it carries on with its
    // next step. The message names the widget where the focus got stuck.
    ASSERT_TRUE(accepts(Focused())) << (Focused() ? Focused()->objectName().toStdString() : "");
  }
  void TabTo(QWidget* target) {
    TabUntil([target](QWidget* w) { return w == target; });
  }
  void TabToRadio() {
    // Accepts either radio, since Tab stops only at the checked one and which one that is depends
    // on earlier clicks.
    TabUntil([](QWidget* w) { return qobject_cast<QRadioButton*>(w) != nullptr; });
  }

  // A mnemonic clicks its button with a short animation: the click comes from a timer.
  void PressMnemonic(Qt::Key key) {
    Press(key, Qt::AltModifier);
    // Waits for the effect rather than for a fixed time: it returns as soon as the prompt is gone
    // and fails after 1000 ms if the mnemonic did nothing.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_.isVisible(); }, 1000));
  }

  bool Open() const { return dialog_.isVisible(); }

 protected:
  QMainWindow main_;
  ScriptedInteraction script_;
  // Must stay the last member. It is built from script_ and main_, so both have to exist first.
  // Members are destroyed in reverse order, so the prompt goes first and takes itself off main_'s
  // list of children; the other way round main_ would delete a child that was not allocated with
  // new.
  TFDialog dialog_{script_, &main_};
};

// --- what the form is ------------------------------------------------------------------------

TEST_F(TFDialogTest, StartsAsDesigned) {
  EXPECT_EQ(dialog_.objectName(), QStringLiteral("FDialog"));
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Nazwa okna"));
  EXPECT_EQ(dialog_.size(), QSize(264, 69));
  // Equal limits make the size fixed, so the user cannot resize the form.
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
  // FormHeight counts 27 more than the client area: 96 against 69 here, and 62 against 35 in the
  // short form.
  EXPECT_EQ(dialog_.FormHeight(), 96);
  EXPECT_TRUE(dialog_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(dialog_.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(dialog_.parentWidget(), &main_);
  EXPECT_EQ(dialog_.font().family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(dialog_.font().pixelSize(), 11);
  EXPECT_EQ(dialog_.PromptMode(), 0);

  // Each row checks that a public member and the object name lead to the same widget. Geometry is
  // relative to the parent, so "hex" at (16, 12) inside the group at (8, 32) sits at (24, 44) in
  // the form.
  const struct {
    QWidget* control;
    const char* name;
    QWidget* parent;
    QRect geometry;
  } controls[] = {
      {dialog_.FindText, "FindText", &dialog_, {44, 8, 129, 17}},
      {dialog_.BFind, "BFind", &dialog_, {184, 8, 75, 25}},
      {dialog_.BFindNext, "BFindNext", &dialog_, {184, 40, 75, 25}},
      {dialog_.typ_danych, "typ_danych", &dialog_, {8, 32, 169, 33}},
      {dialog_.hex, "hex", dialog_.typ_danych, {16, 12, 65, 17}},
      {dialog_.txt, "txt", dialog_.typ_danych, {96, 12, 65, 17}},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialog_.findChild<QWidget*>(QString::fromLatin1(c.name)), c.control);
    EXPECT_EQ(c.control->parentWidget(), c.parent);
    EXPECT_EQ(c.control->geometry(), c.geometry);
  }
  // Checked apart from the table because its size is not a constant: it follows the size hint, and
  // so the font and the text.
  EXPECT_EQ(dialog_.findChild<QLabel*>(QStringLiteral("TEXT")), dialog_.TEXT);
  EXPECT_EQ(dialog_.TEXT->pos(), QPoint(4, 10));
  EXPECT_EQ(dialog_.TEXT->size(), dialog_.TEXT->sizeHint());

  EXPECT_FALSE(dialog_.FindText->hasFrame());
  // The same limit bounds typing, insertion and the initial text in the tests near the end.
  EXPECT_EQ(dialog_.FindText->maxLength(), 99);
  EXPECT_EQ(dialog_.FindText->text(), QString());
  EXPECT_EQ(dialog_.FindText->font().family(), QStringLiteral("Small Fonts"));
  EXPECT_EQ(dialog_.FindText->font().pixelSize(), 9);
  for (QPushButton* button : {dialog_.BFind, dialog_.BFindNext}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->font().family(), QStringLiteral("Small Fonts"));
    // Both buttons start disabled because the edit starts empty.
    EXPECT_FALSE(button->isEnabled());
  }
  // Being the default button is what lets Enter in the edit act as a press of BFind.
  EXPECT_TRUE(dialog_.BFind->isDefault());
  EXPECT_FALSE(dialog_.BFindNext->isDefault());

  EXPECT_EQ(dialog_.typ_danych->title(), QStringLiteral("typ danych"));
  EXPECT_EQ(dialog_.hex->text(), QStringLiteral("hex"));
  EXPECT_EQ(dialog_.txt->text(), QStringLiteral("text"));
  EXPECT_TRUE(dialog_.txt->isChecked());
  EXPECT_FALSE(dialog_.hex->isChecked());
  EXPECT_FALSE(dialog_.HexChecked());
}

TEST_F(TFDialogTest, TabGoesFromTheEditToBothButtonsThenToTheCheckedRadio) {
  EXPECT_EQ(Prompt(Find("abc"),
                   [&] {
                     // "hex" is missing because a radio group takes a single stop. The list ends
                     // with the edit, so the loop goes full circle and the edit is entered once by
                     // Tab, not just at opening.
                     const std::vector<QWidget*> forward{dialog_.BFind, dialog_.BFindNext,
                                                         dialog_.txt, dialog_.FindText};
                     ASSERT_EQ(Focused(), dialog_.FindText);
                     for (QWidget* next : forward) {
                       Press(Qt::Key_Tab);
                       EXPECT_EQ(Focused(), next) << next->objectName().toStdString();
                     }
                     // Back at the edit, its whole text is selected again.
                     EXPECT_EQ(dialog_.FindText->selectedText(), QStringLiteral("abc"));
                     Press(Qt::Key_Backtab);
                     EXPECT_EQ(Focused(), dialog_.txt);
                     Press(Qt::Key_Backtab);
                     EXPECT_EQ(Focused(), dialog_.BFindNext);
                     // With "hex" checked, the group's stop is "hex".
                     Click(dialog_.hex);
                     // The click left the focus on "hex". One Tab goes on to the edit and one
                     // Backtab returns to "hex", so "txt", now unchecked, is not a stop on the
                     // way.
                     Press(Qt::Key_Tab);
                     EXPECT_EQ(Focused(), dialog_.FindText);
                     Press(Qt::Key_Backtab);
                     EXPECT_EQ(Focused(), dialog_.hex);
                     Click(dialog_.BFind);
                   }),
            1);
}

TEST_F(TFDialogTest, TabSkipsTheButtonsWhileDisabledOrHidden) {
  EXPECT_EQ(Prompt(Find(),
                   [&] {
                     // Without text both buttons are disabled, which leaves the edit and the
                     // checked radio as the only stops.
                     ASSERT_FALSE(dialog_.BFind->isEnabled());
                     Press(Qt::Key_Tab);
                     EXPECT_EQ(Focused(), dialog_.txt);
                     Press(Qt::Key_Tab);
                     EXPECT_EQ(Focused(), dialog_.FindText);
                     // The buttons cannot be used with an empty edit, so the script leaves by
                     // closing the window, which gives 2.
                     dialog_.close();
                   }),
            2);
  // Hidden group and second button: only the edit and the first button take turns.
  EXPECT_EQ(Prompt(GoTo("1"),
                   [&] {
                     // The text "1" keeps BFind enabled; what drops out of the order this time is
                     // what the call hides.
                     Press(Qt::Key_Tab);
                     EXPECT_EQ(Focused(), dialog_.BFind);
                     Press(Qt::Key_Tab);
                     EXPECT_EQ(Focused(), dialog_.FindText);
                     Press(Qt::Key_Backtab);
                     EXPECT_EQ(Focused(), dialog_.BFind);
                     // Space presses the focused button, so the result 1 confirms that the focus
                     // really was on BFind.
                     Press(Qt::Key_Space);
                   }),
            1);
}

// --- the calls the program makes -------------------------------------------------------------

struct CallCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // GoogleTest finds this function by the argument's type and prints the name; otherwise a failure
  // would show the raw bytes of the struct.
  friend void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }
  Call call;
  const char* label;
  // Height as FormHeight reports it; clientHeight is the height of the area inside the frame, 27
  // less.
  int formHeight;
  int clientHeight;
};

class TFDialogCalls : public TFDialogTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(TFDialogCalls, ShowsWhatTheCallAsksFor) {
  const CallCase& c = GetParam();
  // Decodes the bytes so that they can be compared with the edit: BF F3 B3 77 becomes "żółw".
  const QString initial = FromCp1250(c.call.initialText);
  const int result = Prompt(c.call, [&] {
    EXPECT_EQ(dialog_.windowTitle(), c.call.caption);
    EXPECT_EQ(dialog_.FindText->text(), initial);
    EXPECT_EQ(dialog_.BFind->text(), c.call.findCaption);
    EXPECT_EQ(dialog_.BFindNext->text(), c.call.findNextCaption);
    EXPECT_EQ(dialog_.typ_danych->isVisible(), c.call.showDataType);
    EXPECT_EQ(dialog_.BFindNext->isVisible(), c.call.showDataType);
    EXPECT_TRUE(dialog_.BFind->isVisible());
    EXPECT_EQ(dialog_.PromptMode(), c.call.mode);
    EXPECT_EQ(dialog_.FormHeight(), c.formHeight);
    EXPECT_EQ(dialog_.size(), QSize(264, c.clientHeight));
    EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
    EXPECT_EQ(dialog_.TEXT->text(), QString::fromUtf8(c.label));
    // The two labels differ in width, so the label has to be resized whenever its text is set.
    EXPECT_EQ(dialog_.TEXT->size(), dialog_.TEXT->sizeHint());
    // The edit has the focus with all its text selected.
    EXPECT_EQ(Focused(), dialog_.FindText);
    // With an empty initial text both sides are empty, so the check holds for every row.
    EXPECT_EQ(dialog_.FindText->selectedText(), initial);
    // Centred on the main window.
    EXPECT_LE((dialog_.frameGeometry().center() - main_.frameGeometry().center()).manhattanLength(),
              2);
    EXPECT_EQ(dialog_.BFind->isEnabled(), !initial.isEmpty());
    // Picks a way out that works: a click on the disabled button would leave the prompt open. The
    // result is checked below, 1 after the click and 2 after the close.
    if (dialog_.BFind->isEnabled())
      Click(dialog_.BFind);
    else
      dialog_.close();
  });
  EXPECT_EQ(result, c.call.initialText.empty() ? 2 : 1);
}

// In every row showDataType alone decides the heights, 96 and 69 or 62 and 35, and nameLabel alone
// decides the label. The rows mix modes, captions and texts to show that these change neither.
INSTANTIATE_TEST_SUITE_P(
    TFDialog, TFDialogCalls,
    ::testing::Values(CallCase{"Find", Find("ala"), "Numer:", 96, 69},
                      CallCase{"FindPolish", Find("\xBF\xF3\xB3w"), "Numer:", 96, 69},  // żółw
                      CallCase{"RelativeSearch",
                               {QStringLiteral("Relatywne Szukanie"),
                                {},
                                QStringLiteral("Znajdź"),
                                {},
                                false,
                                0,
                                false},
                               "Numer:",
                               62,
                               35},
                      CallCase{"PointerSearch",
                               {QStringLiteral("Szukanie Wskaźnika"),
                                "1234",
                                QStringLiteral("Znajdź"),
                                {},
                                false,
                                1,
                                false},
                               "Numer:",
                               62,
                               35},
                      CallCase{"GoTo", GoTo("4096"), "Numer:", 62, 35},
                      CallCase{"AddBookmark",
                               {QStringLiteral("Dodawanie zakładki do 1F0"),
                                {},
                                QStringLiteral("&OK"),
                                {},
                                false,
                                0,
                                true},
                               "Nazwa:",
                               62,
                               35},
                      CallCase{"DeleteBookmark",
                               {QStringLiteral("Usuwanie zakładki !Numery od 0"),
                                {},
                                QStringLiteral("&OK"),
                                {},
                                false,
                                0,
                                false},
                               "Numer:",
                               62,
                               35},
                      // The second caption is set even where the button is hidden.
                      CallCase{"HiddenButtonKeepsItsCaption",
                               {QStringLiteral("x"), "1", QStringLiteral("A"), QStringLiteral("B"),
                                false, 0, false},
                               "Numer:",
                               62,
                               35},
                      // The label follows only its own flag: "Tekst:" and "Adres:" never show.
                      CallCase{"NameLabelWithTheDataType",
                               {QStringLiteral("x"), "1", QStringLiteral("A"), QStringLiteral("B"),
                                true, 0, true},
                               "Nazwa:",
                               96,
                               69}),
    [](const auto& info) { return std::string(info.param.name); });

// The caption's width in the button's font against the room the style leaves for it.
::testing::AssertionResult CaptionFits(const QPushButton& button) {
  // initFrom fills in what any widget has, such as the rectangle, the state and the font metrics.
  // It knows nothing of buttons, so the text is set by hand.
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  // The contents rectangle leaves out the frame and margins the style draws, so a caption that
  // would run into the border counts as too wide.
  const QRect room =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  // The '&' only marks the mnemonic and is not drawn: "&OK" is measured as "OK". The removal works
  // on a copy, so the button keeps its mnemonic.
  const int width = button.fontMetrics().horizontalAdvance(QString(button.text()).remove(u'&'));
  if (width <= room.width()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << button.text().toStdString() << " needs " << width
                                       << " pixels, the button has " << room.width();
}

// The faces the form was designed with are often missing: a wider substitute must not cut a
// caption short.
TEST_P(TFDialogCalls, EveryShownButtonShowsItsWholeCaption) {
  const CallCase& c = GetParam();
  Prompt(c.call, [&] {
    for (QPushButton* button : {dialog_.BFind, dialog_.BFindNext}) {
      SCOPED_TRACE(button->objectName().toStdString());
      // A hidden button may carry a caption too long for it, since nobody sees it.
      if (!button->isVisible()) continue;
      EXPECT_TRUE(CaptionFits(*button));
      // A caption may not be made to fit by changing the face, and the size may not exceed the
      // form's own 11 pixels.
      EXPECT_EQ(button->font().family(), QStringLiteral("Small Fonts"));
      EXPECT_LE(button->font().pixelSize(), 11);
    }
    // Closing the window works for every row, including those whose empty text disables the
    // buttons.
    dialog_.close();
  });
}

TEST_F(TFDialogTest, HeightFollowsEveryCallAndCutsOffTheLowerRow) {
  // The order matters. It has two hidden calls in a row, so a height reduced by 34 at each hidden
  // call would be caught: 96 becomes 62, and must not then become 28. It also goes from hidden to
  // shown twice.
  for (const bool shown : {true, false, false, true, false, true}) {
    SCOPED_TRACE(shown);
    Call call = Find("1");
    call.showDataType = shown;
    EXPECT_EQ(Prompt(call,
                     [&] {
                       const QRect client = dialog_.rect();
                       EXPECT_EQ(client.height(), shown ? 69 : 35);
                       EXPECT_TRUE(client.contains(dialog_.BFind->geometry()));
                       EXPECT_TRUE(client.contains(dialog_.FindText->geometry()));
                       // Shown, the lower row fits; hidden, it lies below the client area.
                       EXPECT_EQ(client.contains(dialog_.BFindNext->geometry()), shown);
                       // The group starts at y = 32, so its top rows do fall inside a client area
                       // 35 high. The check asks for the whole rectangle, which ends at 65 and
                       // fits only into 69.
                       EXPECT_EQ(client.contains(dialog_.typ_danych->geometry()), shown);
                       // The allowed distance is the sum over both axes, which leaves room for a
                       // pixel of rounding on each when sizes are halved.
                       EXPECT_LE((dialog_.frameGeometry().center() - main_.frameGeometry().center())
                                     .manhattanLength(),
                                 2);
                       Click(dialog_.BFind);
                     }),
              1);
    // The height is still that of the last call after the prompt has closed.
    EXPECT_EQ(dialog_.FormHeight(), shown ? 96 : 62);
  }
}

TEST_F(TFDialogTest, FollowsTheMainWindowWhereverItIs) {
  // One prompt is opened at three places in turn, so a position worked out once and then reused
  // would fail from the second round on.
  for (const QPoint where : {QPoint(240, 228), QPoint(10, 20), QPoint(100, 150)}) {
    SCOPED_TRACE(where.x());
    main_.move(where);
    // Lets the move take effect before the prompt reads where the main window is.
    QApplication::processEvents();
    EXPECT_EQ(Prompt(GoTo("1"),
                     [&] {
                       EXPECT_LE((dialog_.frameGeometry().center() - main_.frameGeometry().center())
                                     .manhattanLength(),
                                 2);
                       Click(dialog_.BFind);
                     }),
              1);
  }
}

TEST_F(TFDialogTest, WorksWhileTheMainWindowIsDisabled) {
  // The search commands disable the main window around the prompt.
  main_.setEnabled(false);
  const int result = Prompt(GoTo(), [&] {
    // The prompt is a child of the main window but also a window of its own, and Qt does not pass
    // the disabled state on to child windows.
    EXPECT_TRUE(dialog_.isEnabled());
    EXPECT_TRUE(dialog_.FindText->isEnabled());
    // GoTo() opens with an empty edit, so Return would do nothing until this typing has enabled
    // BFind.
    TypeText(dialog_.FindText, QStringLiteral("12"));
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog_.EnteredText(), "12");
  main_.setEnabled(true);
  // Enabling the main window again must not change the prompt's own state either.
  EXPECT_TRUE(dialog_.isEnabled());
}

TEST_F(TFDialogTest, EveryOpeningFocusesTheEditWithItsTextSelected) {
  // Closed last time from the second button, which then had the focus.
  EXPECT_EQ(Prompt(Find("old"),
                   [&] {
                     // Leaves the focus on the second button when the prompt closes. A window
                     // remembers its focused widget, so without a reset at each opening the next
                     // call would start there.
                     TabTo(dialog_.BFindNext);
                     Press(Qt::Key_Space);
                   }),
            2);
  EXPECT_EQ(Prompt(Find("next"),
                   [&] {
                     EXPECT_EQ(Focused(), dialog_.FindText);
                     EXPECT_EQ(dialog_.FindText->selectedText(), QStringLiteral("next"));
                     // Replaces "next" as a whole because it is selected, which is why the entered
                     // text is "x" and not "nextx".
                     TypeText(dialog_.FindText, QStringLiteral("x"));
                     Press(Qt::Key_Return);
                   }),
            1);
  EXPECT_EQ(dialog_.EnteredText(), "x");
}

// --- the ways out ------------------------------------------------------------------------------

struct CloseCase {
  const char* name;
  friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
  // Receives the fixture for its public helpers and the prompt separately, because dialog_ is
  // protected and the table's lambdas are not members.
  std::function<void(TFDialogTest&, TFDialog&)> close;
  int result;
};

class TFDialogClose : public TFDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TFDialogClose, GivesItsResult) {
  const CloseCase& c = GetParam();
  Call call = Find("abc");
  // Find's own captions have no mnemonics. These give Alt+O for the first button and Alt+D for the
  // second, which two of the rows press.
  call.findCaption = QStringLiteral("&OK");
  call.findNextCaption = QStringLiteral("&Dalej");
  EXPECT_EQ(Prompt(call, [&] { c.close(*this, dialog_); }), c.result);
  // The text can be read after every way out, also after the window was closed. A caller therefore
  // has to go by the result, not by whether there is text.
  EXPECT_EQ(dialog_.EnteredText(), "abc");
}

INSTANTIATE_TEST_SUITE_P(
    TFDialog, TFDialogClose,
    ::testing::Values(
        CloseCase{"ClickBFind", [](TFDialogTest& t, TFDialog& d) { t.Click(d.BFind); }, 1},
        CloseCase{"EnterInTheEdit", [](TFDialogTest& t, TFDialog&) { t.Press(Qt::Key_Return); }, 1},
        CloseCase{"KeypadEnterInTheEdit",
                  [](TFDialogTest& t, TFDialog&) { t.Press(Qt::Key_Enter, Qt::KeypadModifier); },
                  1},
        CloseCase{"EnterOnARadio",
                  [](TFDialogTest& t, TFDialog&) {
                    // A radio does not use Return itself, so the key reaches the form and presses
                    // the default button.
                    t.TabToRadio();
                    t.Press(Qt::Key_Return);
                  },
                  1},
        CloseCase{"SpaceOnBFind",
                  [](TFDialogTest& t, TFDialog& d) {
                    t.TabTo(d.BFind);
                    t.Press(Qt::Key_Space);
                  },
                  1},
        CloseCase{"MnemonicOfBFind", [](TFDialogTest& t, TFDialog&) { t.PressMnemonic(Qt::Key_O); },
                  1},
        CloseCase{"ClickBFindNext", [](TFDialogTest& t, TFDialog& d) { t.Click(d.BFindNext); }, 2},
        // Enter presses the focused button, as on Windows.
        CloseCase{"EnterOnBFindNext",
                  [](TFDialogTest& t, TFDialog& d) {
                    t.TabTo(d.BFindNext);
                    t.Press(Qt::Key_Return);
                  },
                  2},
        CloseCase{"SpaceOnBFindNext",
                  [](TFDialogTest& t, TFDialog& d) {
                    // Space acts on the focused button, so BFind being the default makes no
                    // difference here.
                    t.TabTo(d.BFindNext);
                    t.Press(Qt::Key_Space);
                  },
                  2},
        CloseCase{"MnemonicOfBFindNext",
                  [](TFDialogTest& t, TFDialog&) { t.PressMnemonic(Qt::Key_D); }, 2},
        // The close box and the system menu's "Close" come from the platform as one request.
        CloseCase{"CloseBoxOrSystemMenu",
                  [](TFDialogTest&, TFDialog& d) { d.windowHandle()->close(); }, 2},
        CloseCase{"CloseFromTheProgram", [](TFDialogTest&, TFDialog& d) { d.close(); }, 2},
        CloseCase{"AltF4InTheEdit",
                  [](TFDialogTest& t, TFDialog&) { t.Press(Qt::Key_F4, Qt::AltModifier); }, 2},
        CloseCase{"AltF4OnAButton",
                  [](TFDialogTest& t, TFDialog& d) {
                    // Starts from BFind, whose own result is 1: the expected 2 shows that the key
                    // closed the window and did not press the button.
                    t.TabTo(d.BFind);
                    t.Press(Qt::Key_F4, Qt::AltModifier);
                  },
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TFDialogTest, EscapeDoesNothingWhereverTheFocusIs) {
  const int result = Prompt(Find("abc"), [&] {
    // A QDialog normally closes on Escape, so this form has to hold the key back. The test repeats
    // it on the edit, on each button and on a radio, because the key goes first to the widget with
    // the focus.
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Open());
    TabTo(dialog_.BFind);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Open());
    TabTo(dialog_.BFindNext);
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Open());
    TabToRadio();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Open());
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("abc"));
    Click(dialog_.BFind);
  });
  EXPECT_EQ(result, 1);
}

TEST_F(TFDialogTest, EmptyEditLeavesOnlyTheWaysOfClosingTheWindow) {
  const int result = Prompt(Find(), [&] {
    EXPECT_FALSE(dialog_.BFind->isEnabled());
    EXPECT_FALSE(dialog_.BFindNext->isEnabled());
    // BFind is still the default button, but a disabled default button is not pressed by Enter.
    Press(Qt::Key_Return);
    EXPECT_TRUE(Open());
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(Open());
    Click(dialog_.BFind);
    EXPECT_TRUE(Open());
    Click(dialog_.BFindNext);
    EXPECT_TRUE(Open());
    Press(Qt::Key_O, Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_TRUE(Open());
    // Asks the native window to close, which is possible only while the prompt is shown. The
    // result is the same 2 as for a button the user could not press here.
    dialog_.windowHandle()->close();
  });
  EXPECT_EQ(result, 2);
}

TEST_F(TFDialogTest, ButtonsAreEnabledExactlyWhileThereIsText) {
  const int result = Prompt(Find(), [&] {
    // The steps build on each other. The edit holds "a", "ab", "a", nothing, a space and nothing
    // again, so the buttons follow whether it is empty; a lone space counts as text.
    const struct {
      const char* keys;  // "\b" is Backspace
      bool enabled;
    } steps[] = {{"a", true}, {"b", true}, {"\b", true}, {"\b", false}, {" ", true}, {"\b", false}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.keys);
      if (step.keys[0] == '\b')
        Press(Qt::Key_Backspace);
      else
        TypeText(dialog_.FindText, QString::fromLatin1(step.keys));
      EXPECT_EQ(dialog_.BFind->isEnabled(), step.enabled);
      EXPECT_EQ(dialog_.BFindNext->isEnabled(), step.enabled);
    }
    // The last step left the edit empty, so some text is needed before the second button can be
    // clicked.
    TypeText(dialog_.FindText, QStringLiteral("z"));
    Click(dialog_.BFindNext);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(dialog_.EnteredText(), "z");
}

// --- the typing aid ----------------------------------------------------------------------------

struct AidCase {
  const char* name;
  friend void PrintTo(const AidCase& c, std::ostream* out) { *out << c.name; }
  std::uint8_t mode;
  const char* keys;                // UTF-8
  // Needs one entry per key; the test compares the two counts before it compares the texts.
  std::vector<const char*> texts;  // the edit after each key, UTF-8
};

class TFDialogAid : public TFDialogTest, public ::testing::WithParamInterface<AidCase> {};

TEST_P(TFDialogAid, ActsKeyByKeyOnTheLastCharacter) {
  // The rule seen through the table: in mode 1, when the text ends in a digit or a letter from a
  // to f, all its letters a to z become capitals. Any other last character leaves the text alone,
  // and a final "h" does so too.
  const AidCase& c = GetParam();
  std::vector<QString> texts;
  std::vector<int> carets;
  const int result = Prompt(WithMode(c.mode), [&] {
    for (const QChar key : QString::fromUtf8(c.keys)) {
      TypeText(dialog_.FindText, QString(key));
      texts.push_back(dialog_.FindText->text());
      // Upper-casing replaces the text, which could leave the caret elsewhere; the check below
      // wants it at the end after every key.
      carets.push_back(dialog_.FindText->cursorPosition());
    }
    Click(dialog_.BFind);
  });
  EXPECT_EQ(result, 1);
  // Fatal, because the loop below indexes both lists by the same number.
  ASSERT_EQ(texts.size(), c.texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i], QString::fromUtf8(c.texts[i]));
    EXPECT_EQ(carets[i], texts[i].size());
  }
}

// "1fh2" step by step: "1" stays; "1f" ends in f and becomes "1F"; "1Fh" ends in h and stays;
// "1Fh2" ends in a digit, so the h is raised too and the text becomes "1FH2".
INSTANTIATE_TEST_SUITE_P(
    TFDialog, TFDialogAid,
    ::testing::Values(AidCase{"HexAddress", 1, "1fh2", {"1", "1F", "1Fh", "1FH2"}},
                      AidCase{"OnlyADigitOrAToFUpperCases", 1, "abx1", {"A", "AB", "ABx", "ABX1"}},
                      AidCase{"EveryLetterAToZ", 1, "zxy9", {"z", "zx", "zxy", "ZXY9"}},
                      AidCase{"TrailingHStaysAfterAnything", 1, "qh", {"q", "qh"}},
                      AidCase{"CapitalsAreLeftAlone", 1, "FGh", {"F", "FG", "FGh"}},
                      AidCase{"SpacesAndSignsStay", 1, "a -", {"A", "A ", "A -"}},
                      AidCase{"PolishLettersAreNotUpperCased", 1, "żab", {"ż", "żA", "żAB"}},
                      AidCase{"ModeZeroKeepsLowercase",
                              0,
                              "abx1fh",
                              {"a", "ab", "abx", "abx1", "abx1f", "abx1fh"}},
                      AidCase{"ModeTwoIsOff", 2, "ab1", {"a", "ab", "ab1"}},
                      AidCase{"Mode255IsOff", 255, "ab1", {"a", "ab", "ab1"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CaretCase {
  const char* name;
  friend void PrintTo(const CaretCase& c, std::ostream* out) { *out << c.name; }
  std::uint8_t mode;
  const char* initial;
  const char* key;  // typed at the start of the text
  const char* text;
  // Position counted in characters from the start, after the key: 1 is just behind the typed
  // letter, the text's length is the end.
  int caret;
};

class TFDialogCaret : public TFDialogTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(TFDialogCaret, GoesToTheEndOnlyWhenTheAidActs) {
  // Typing "a" before "12" gives "a12", which ends in a digit: it becomes "A12" and the caret
  // jumps from 1 to 3. A final "h" moves the caret as well, although the text stays as it is.
  // After "y12x" or in mode 0 the aid does not act and the caret stays at 1.
  const CaretCase& c = GetParam();
  QString text;
  int caret = -1;
  Call call = WithMode(c.mode, c.initial);
  const int result = Prompt(call, [&] {
    // Home also drops the selection the prompt opens with; otherwise the key would replace the
    // whole text.
    Press(Qt::Key_Home);
    TypeText(dialog_.FindText, QString::fromLatin1(c.key));
    text = dialog_.FindText->text();
    caret = dialog_.FindText->cursorPosition();
    Click(dialog_.BFind);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text, QString::fromLatin1(c.text));
  EXPECT_EQ(caret, c.caret);
}

INSTANTIATE_TEST_SUITE_P(TFDialog, TFDialogCaret,
                         ::testing::Values(CaretCase{"FinalDigit", 1, "12", "a", "A12", 3},
                                           CaretCase{"FinalH", 1, "12h", "x", "x12h", 4},
                                           CaretCase{"FinalOther", 1, "12x", "y", "y12x", 1},
                                           CaretCase{"ModeZero", 0, "12", "a", "a12", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the text set before the mode ----------------------------------------------------------------

TEST_F(TFDialogTest, InitialTextIsSeenUnderThePreviousCallsMode) {
  // After a call in mode 1, a call in mode 0 has its text upper-cased once, and then types freely.
  EXPECT_EQ(Prompt(GoTo("10"), [&] { Click(dialog_.BFind); }), 1);
  // ShowPrompt puts the text into the edit while the previous call's mode still holds. After GoTo,
  // "ab1" arrives under mode 1, ends in a digit and becomes "AB1".
  QString opened;
  EXPECT_EQ(Prompt(Find("ab1"),
                   [&] {
                     opened = dialog_.FindText->text();
                     // By the time the user can act the new mode is in force, so the "c" typed
                     // below stays small although the text before it was raised.
                     EXPECT_EQ(dialog_.PromptMode(), 0);
                     Press(Qt::Key_End);
                     EXPECT_EQ(
                         Type(QStringLiteral("c1")),
                         (std::vector<QString>{QStringLiteral("AB1c"), QStringLiteral("AB1c1")}));
                     Click(dialog_.BFind);
                   }),
            1);
  EXPECT_EQ(opened, QStringLiteral("AB1"));
  EXPECT_EQ(dialog_.EnteredText(), "AB1c1");

  // After a call in mode 0, a call in mode 1 shows its text as given until a key is typed.
  EXPECT_EQ(Prompt(GoTo("ab1"),
                   [&] {
                     // The reverse case: the text arrived under mode 0 and stays "ab1". The first
                     // key typed makes it "ab12" under mode 1, and that becomes "AB12".
                     opened = dialog_.FindText->text();
                     EXPECT_EQ(dialog_.PromptMode(), 1);
                     Press(Qt::Key_End);
                     EXPECT_EQ(Type(QStringLiteral("2")),
                               std::vector<QString>{QStringLiteral("AB12")});
                     Click(dialog_.BFind);
                   }),
            1);
  EXPECT_EQ(opened, QStringLiteral("ab1"));
}

TEST_F(TFDialogTest, InitialTextUnderModeOneFollowsTheAidsRules) {
  // Judged by the last character: "1fh" ends in h and "ab x" in x, so both stay, while "x2" ends
  // in a digit and is raised to "X2".
  const struct {
    const char* initial;
    const char* shown;
  } cases[] = {{"1fh", "1fh"}, {"x2", "X2"}, {"ab x", "ab x"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initial);
    // The previous call set mode 1.
    EXPECT_EQ(Prompt(GoTo("0"), [&] { Click(dialog_.BFind); }), 1);
    // Find itself sets mode 0, so the call in mode 1 has to be repeated for every row.
    QString shown;
    bool enabled = false;
    EXPECT_EQ(Prompt(Find(c.initial),
                     [&] {
                       shown = dialog_.FindText->text();
                       enabled = dialog_.BFind->isEnabled();
                       dialog_.close();
                     }),
              2);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    // The empty row is the one that must leave the button disabled, also when the text is set by
    // the program and not typed.
    EXPECT_EQ(enabled, c.initial[0] != '\0');
  }
}

// --- the "hex" radio -----------------------------------------------------------------------------

TEST_F(TFDialogTest, ClickingHexJoinsTheHexPairs) {
  // The text has a single, a double and a trailing space; joining must remove them all, not just
  // one between two pairs.
  const int result = Prompt(Find("12 34  56 "), [&] {
    ASSERT_TRUE(dialog_.txt->isChecked());
    // A click on the radio that is already checked must not touch the text when that radio is
    // "txt".
    Click(dialog_.txt);
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("12 34  56 "));
    Click(dialog_.hex);
    EXPECT_TRUE(dialog_.hex->isChecked());
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("123456"));
    // Clicking the radio that is already checked joins what was typed since.
    Click(dialog_.FindText);
    // The click puts the caret wherever the mouse was, so End is needed before appending.
    Press(Qt::Key_End);
    TypeText(dialog_.FindText, QStringLiteral(" 78"));
    Click(dialog_.hex);
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("12345678"));
    // Back to text: the spaces typed now stay.
    Click(dialog_.txt);
    // Going back to "txt" does not bring the removed spaces back; it only stops further joining.
    Click(dialog_.FindText);
    Press(Qt::Key_End);
    TypeText(dialog_.FindText, QStringLiteral(" 9"));
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("12345678 9"));
    Click(dialog_.BFind);
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dialog_.HexChecked());
  EXPECT_EQ(dialog_.EnteredText(), "12345678 9");
}

TEST_F(TFDialogTest, ArrowKeyOntoHexJoinsThePairsToo) {
  const int result = Prompt(Find("AB CD"), [&] {
    // Goes on until "txt" itself has the focus, because the arrow key moves from the focused radio
    // to its neighbour.
    TabUntil([this](QWidget* w) { return w == dialog_.txt; });
    // Within a group the arrow key moves the check along with the focus, so "hex" becomes checked
    // without a click and must clean up all the same.
    Press(Qt::Key_Left);
    EXPECT_TRUE(dialog_.hex->isChecked());
    EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("ABCD"));
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
}

TEST_F(TFDialogTest, OnlySpacesLeaveAnEmptyEditAndDisabledButtons) {
  const int result = Prompt(Find("   "), [&] {
    // Three spaces count as text, so the buttons are enabled until the clean-up empties the edit.
    EXPECT_TRUE(dialog_.BFind->isEnabled());
    Click(dialog_.hex);
    EXPECT_EQ(dialog_.FindText->text(), QString());
    EXPECT_FALSE(dialog_.BFind->isEnabled());
    EXPECT_FALSE(dialog_.BFindNext->isEnabled());
    dialog_.close();
  });
  EXPECT_EQ(result, 2);
}

TEST_F(TFDialogTest, ProgramCheckingHexJoinsOnlyWhenItWasUnchecked) {
  // What the last call left in the edit, as the pointer search finds it before its own call.
  EXPECT_EQ(Prompt(Find("12 34"), [&] { Click(dialog_.BFindNext); }), 2);
  ASSERT_FALSE(dialog_.HexChecked());
  // The prompt is closed at this point; its widgets keep their state and can be set between calls.
  // The change from unchecked to checked turns "12 34" into "1234".
  dialog_.SetHexChecked(true);
  EXPECT_TRUE(dialog_.HexChecked());
  EXPECT_FALSE(dialog_.txt->isChecked());
  EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("1234"));

  // Already checked: nothing happens to the text.
  dialog_.FindText->setText(QStringLiteral("56 78"));
  // Differs from the user's click, which joins the pairs even when "hex" is already checked.
  dialog_.SetHexChecked(true);
  EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("56 78"));

  dialog_.SetHexChecked(false);
  // Unchecking "hex" means checking "txt", as one of the two is meant to be checked. The spaces
  // stay.
  EXPECT_TRUE(dialog_.txt->isChecked());
  EXPECT_FALSE(dialog_.HexChecked());
  EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("56 78"));
}

TEST_F(TFDialogTest, RadiosAreKeptFromCallToCall) {
  EXPECT_EQ(Prompt(Find("ab"),
                   [&] {
                     Click(dialog_.hex);
                     Click(dialog_.BFind);
                   }),
            1);
  EXPECT_TRUE(dialog_.HexChecked());
  // A call that hides the group leaves the radios as they were.
  EXPECT_EQ(Prompt(GoTo("1"), [&] { Click(dialog_.BFind); }), 1);
  // Code that reads HexChecked after a call without the group gets the choice made in an earlier
  // call.
  EXPECT_TRUE(dialog_.HexChecked());
  EXPECT_EQ(Prompt(Find("cd"),
                   [&] {
                     // The radios are not reset at opening: the choice made two calls ago is still
                     // there.
                     EXPECT_TRUE(dialog_.hex->isChecked());
                     EXPECT_FALSE(dialog_.txt->isChecked());
                     Click(dialog_.txt);
                     Click(dialog_.BFindNext);
                   }),
            2);
  EXPECT_FALSE(dialog_.HexChecked());
  EXPECT_EQ(Prompt(Find("ef"),
                   [&] {
                     EXPECT_TRUE(dialog_.txt->isChecked());
                     Click(dialog_.BFind);
                   }),
            1);
  EXPECT_FALSE(dialog_.HexChecked());
}

// --- what the edit holds ------------------------------------------------------------------------

TEST_F(TFDialogTest, TypedTextStopsAt99Characters) {
  // The lengths lie on both sides of the limit: 98 and 99 come back whole, while 100, 101 and 150
  // all come back as 99.
  for (const int typed : {1, 98, 99, 100, 101, 150}) {
    SCOPED_TRACE(typed);
    std::string entered;
    EXPECT_EQ(Prompt(Find(),
                     [&] {
                       TypeText(dialog_.FindText, QString(typed, QLatin1Char('q')));
                       Press(Qt::Key_Return);
                     }),
              1);
    EXPECT_EQ(dialog_.EnteredText(),
              std::string(static_cast<std::size_t>(std::min(typed, 99)), 'q'));
  }
}

TEST_F(TFDialogTest, FullEditCannotBeExtendedByTypingOrPasting) {
  const std::string full(99, 'a');
  const int result = Prompt(Find(full), [&] {
    // Drops the opening selection. Otherwise the typed letter would replace all 99 characters and
    // the limit would not be tested.
    Press(Qt::Key_End);
    TypeText(dialog_.FindText, QStringLiteral("b"));
    EXPECT_EQ(dialog_.FindText->text().size(), 99);
    // Inserts three characters at once, as a paste does, and goes through the same length limit as
    // typing.
    dialog_.FindText->insert(QStringLiteral("cde"));
    EXPECT_EQ(dialog_.FindText->text(), QString::fromLatin1(full.c_str()));
    // Making room lets exactly that much in again.
    Press(Qt::Key_Backspace);
    // Two characters removed leave 97, so of "xyz" only "xy" fits.
    Press(Qt::Key_Backspace);
    dialog_.FindText->insert(QStringLiteral("xyz"));
    EXPECT_EQ(dialog_.FindText->text(),
              QString::fromLatin1(full.substr(0, 97).c_str()) + QStringLiteral("xy"));
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog_.EnteredText(), full.substr(0, 97) + "xy");
}

TEST_F(TFDialogTest, LongerInitialTextIsCutTo99Characters) {
  std::string initial;
  // The letters run on in order, so it shows which end was cut: the kept part ends at index 98, a
  // "u", while keeping the last 99 would start with a "v".
  for (int i = 0; i < 120; ++i) initial += static_cast<char>('a' + i % 26);
  EXPECT_EQ(Prompt(Find(initial), [&] { Click(dialog_.BFind); }), 1);
  EXPECT_EQ(dialog_.EnteredText(), initial.substr(0, 99));
}

TEST_F(TFDialogTest, HoldsWindows1250TextAndDropsWhatItCannotHold) {
  // Preconditions: the characters below that should go have no Windows-1250 byte.
  for (const char16_t gone : {u'ж', u'ø', u'中'}) ASSERT_FALSE(UnicodeToCp1250(gone)) << int{gone};
  ASSERT_TRUE(UnicodeToCp1250(u'€'));

  // The literal is split before "d" because a hex escape takes in every hex digit that follows,
  // and "\xF3d" would be read as one escape. The bytes B3 F3 64 9F stand for "łódź".
  const int result =
      Prompt(Find("\xB3\xF3"
                  "d\x9F"),
             [&] {  // łódź
               EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("łódź"));
               Press(Qt::Key_End);
               // Three of these characters have no byte and disappear one by one; the rest,
               // starting with the space, is appended without a gap.
               TypeText(dialog_.FindText, QStringLiteral("жø ąę€中!"));
               EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("łódź ąę€!"));
               EXPECT_EQ(dialog_.FindText->cursorPosition(), dialog_.FindText->text().size());
               // Pasted text keeps what it can.
               Press(Qt::Key_Home);
               dialog_.FindText->insert(QStringLiteral("żжx"));
               EXPECT_EQ(dialog_.FindText->text(), QStringLiteral("żxłódź ąę€!"));
               // Of the three inserted characters two were kept, so the caret stands at 2 and not
               // at 3.
               EXPECT_EQ(dialog_.FindText->cursorPosition(), 2);
               Click(dialog_.BFind);
             });
  EXPECT_EQ(result, 1);
  // Encoding back gives one byte per character, eleven in all, with "ż" as BF and "€" as 80.
  EXPECT_EQ(dialog_.EnteredText(),
            "\xBFx\xB3\xF3"
            "d\x9F \xB9\xEA\x80!");
}

TEST_F(TFDialogTest, EveryByteOfTheInitialTextComesBack) {
  // Every byte but NUL, which ends a string the program would give.
  std::string bytes;
  // The bytes include control characters as well as letters; none may be lost or altered on the
  // way through the edit.
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  // The edit takes 99 characters, so the 255 bytes go through in pieces of 99, 99 and 57.
  for (std::size_t from = 0; from < bytes.size(); from += 99) {
    SCOPED_TRACE(from);
    const std::string part = bytes.substr(from, 99);
    // Find keeps the mode at 0 for every piece, so the small letters among the bytes are not
    // raised.
    EXPECT_EQ(Prompt(Find(part), [&] { Click(dialog_.BFind); }), 1);
    EXPECT_EQ(dialog_.EnteredText(), part);
  }
}

}  // namespace
}  // namespace vexil::testing
