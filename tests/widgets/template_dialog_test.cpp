// The dialog runtime: dialog units, the program's three templates, and the default handling the
// dialog procedures rely on (Enter, Escape, the close box), driven through real key presses.
#include "widgets/template_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/qt_print.h"
#include "tests/widgets/support/template_answer.h"
#include "widgets/application_window.h"
#include "widgets/cp1250.h"

namespace vexil {
namespace {

using testing::AnswerTemplateAsUser;
using ::testing::ElementsAre;

// --- dialog units ------------------------------------------------------------------------------

TEST(DialogUnits, ScaleByTheBaseUnitsRoundingHalvesAwayFromZero) {
  struct Case {
    int units, base, divisor, pixels;
  };
  // The result is units x base / divisor, rounded to the nearest pixel. The negative row settles
  // which way a half goes: -4.5 becomes -5, where rounding halves up would give -4.
  const Case cases[] = {
      {149, 6, 4, 224},                                 // 223.5
      {44, 13, 8, 72},                                  // 71.5
      {10, 6, 4, 15},   {1, 6, 4, 2},    {1, 5, 4, 1},  // 1.5 and 1.25
      {0, 6, 4, 0},     {-3, 6, 4, -5},                 // -4.5
      {8, 72, 72, 8},   {8, 96, 72, 11},  // 8 points at 96 dots per inch: 10.67 pixels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixels(c.units, c.base, c.divisor), c.pixels)
        << c.units << " x " << c.base << " / " << c.divisor;
  }
  // A zero divisor is refused with an exception. In the mapping after it, 64 x 6 / 4 = 96 and 80 x
  // 6 / 4 = 120 are exact, while 6 x 13 / 8 = 9.75 and 14 x 13 / 8 = 22.75 round to 10 and 23.
  EXPECT_THROW(DialogUnitsToPixels(1, 1, 0), std::invalid_argument);
  // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
  EXPECT_EQ(MapDialogRect(QRect(64, 6, 80, 14), BaseUnits{6, 13}), QRect(96, 10, 120, 23));
}

// --- the templates -----------------------------------------------------------------------------

TEST(DialogTemplates, TheThreeDialogsAsDescribed) {
  struct Case {
    int id;
    const char* caption;
    int x, y, cx, cy;
    const char* face;
  };
  const Case cases[] = {
      {101, "Dodaj znak lub DTE", 10, 10, 149, 44, "MS SANS SERIF"},
      {105, "O Vexil", 0, 0, 152, 77, "MS Sans Serif"},
      {109, "Ustawienia emulatorów", 0, 0, 232, 141, "MS Sans Serif"},
  };
  // Fatal on a mismatch, because the loop indexes the list with 0 to 2.
  ASSERT_EQ(DialogTemplates().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    const DialogTemplate* t = FindDialogTemplate(c.id);
    ASSERT_NE(t, nullptr);
    // Addresses are compared, not contents: the lookup must give the list's own element rather
    // than a copy of it.
    EXPECT_EQ(&DialogTemplates()[i], t);  // in id order
    EXPECT_EQ(t->caption, c.caption);
    EXPECT_EQ(QRect(t->x, t->y, t->cx, t->cy), QRect(c.x, c.y, c.cx, c.cy));
    EXPECT_EQ(t->fontFace, c.face);
    EXPECT_EQ(t->fontPoints, 8);
    EXPECT_TRUE(t->systemMenu);
  }
  // An id without a template gives null, also when it lies just below an existing one.
  EXPECT_EQ(FindDialogTemplate(100), nullptr);
  EXPECT_EQ(FindDialogTemplate(0), nullptr);
}

// The part of a control template these tests compare as a whole. Equality is memberwise, and the
// printer makes a mismatch in a list readable. Fields left out here, such as the icon id or the
// character limit, are checked separately.
struct ControlRow {
  ControlKind kind;
  int id;
  QRect rect;
  std::string text;
  bool autoHScroll;

  friend bool operator==(const ControlRow&, const ControlRow&) = default;
  friend void PrintTo(const ControlRow& row, std::ostream* os) {
    *os << static_cast<int>(row.kind) << " " << row.id << " (" << row.rect.x() << ","
        << row.rect.y() << " " << row.rect.width() << "x" << row.rect.height() << ") \"" << row.text
        << "\"" << (row.autoHScroll ? " scrolls" : "");
  }
};

// Flattens a template's controls, in template order, into rows that can be compared and printed.
// The id must belong to an existing template, as the lookup's result is used without a null check.
std::vector<ControlRow> ControlsOf(int id) {
  std::vector<ControlRow> rows;
  for (const ControlTemplate& c : FindDialogTemplate(id)->controls) {
    rows.push_back({c.kind, c.id, QRect(c.x, c.y, c.cx, c.cy), std::string(c.text), c.autoHScroll});
  }
  return rows;
}

TEST(DialogTemplates, AddEntryControls) {
  using enum ControlKind;
  // ElementsAre fixes the number of controls and their order as well as their contents.
  EXPECT_THAT(ControlsOf(101),
              ElementsAre(ControlRow{CenteredText, 1000, {3, 6, 58, 13}, "", false},
                          ControlRow{Edit, 1001, {64, 6, 80, 14}, "", true},
                          ControlRow{DefaultPushButton, 1, {10, 27, 50, 14}, "&Dodaj", false},
                          ControlRow{PushButton, 2, {88, 27, 50, 14}, "&Anuluj", false}));
}

TEST(DialogTemplates, AboutBoxControls) {
  using enum ControlKind;
  EXPECT_THAT(
      ControlsOf(105),
      ElementsAre(ControlRow{Icon, -1, {5, 9, 0, 0}, "", false},
                  ControlRow{CenteredText, -1, {33, 6, 87, 8}, "Vexil - Rom Hex Edytor", false},
                  ControlRow{CenteredText, 1998, {40, 15, 70, 8}, "Wersja", false},
                  ControlRow{CenteredText, 1999, {53, 25, 43, 8}, "", false},
                  ControlRow{DefaultPushButton, 1, {51, 59, 50, 14}, "OK", false}));
  // The icon's id is not part of a ControlRow, so it is read from the template itself. The icon is
  // the first control.
  EXPECT_EQ(FindDialogTemplate(105)->controls[0].iconId, 102);
}

TEST(DialogTemplates, EmulatorSettingsControls) {
  using enum ControlKind;
  const std::array<const char*, 6> labels = {"GB(C/A):", "NES:", "SNES:", "SEGA:", "N64:", "INNY:"};
  // Listed rather than computed, since the spacing is uneven: the rows are 19 units apart down to
  // 83, but the last one follows after 18.
  const std::array<int, 6> tops = {7, 26, 45, 64, 83, 101};
  const std::vector<ControlRow> rows = ControlsOf(109);
  // Six groups of label, edit and browse button, then OK and Anuluj: 6 x 3 + 2 = 20. The check is
  // fatal because the rows are indexed below.
  ASSERT_EQ(rows.size(), 20u);
  // Group i takes rows 3i to 3i + 2. For i = 2 these are rows 6, 7 and 8: the label SNES:, edit
  // 1002 and button 1012.
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const int id = static_cast<int>(i);
    EXPECT_EQ(rows[3 * i].kind, LeftText);
    EXPECT_EQ(rows[3 * i].text, labels[i]);
    EXPECT_EQ(rows[3 * i].rect.x(), 7);
    // Every path edit scrolls and takes a whole path of up to 255 characters, any of them.
    EXPECT_EQ(rows[3 * i + 1], (ControlRow{Edit, 1000 + id, {49, tops[i], 121, 14}, "", true}));
    const ControlTemplate& edit = FindDialogTemplate(109)->controls[3 * i + 1];
    EXPECT_EQ(edit.maxChars, 255);
    EXPECT_TRUE(edit.filePath);
    EXPECT_EQ(rows[3 * i + 2],
              (ControlRow{PushButton, 1010 + id, {174, tops[i], 50, 14}, "Przeglądaj...", false}));
  }
  EXPECT_EQ(rows[18], (ControlRow{DefaultPushButton, 1, {49, 124, 50, 14}, "OK", false}));
  EXPECT_EQ(rows[19], (ControlRow{PushButton, 2, {120, 124, 50, 14}, "Anuluj", false}));
}

// --- the dialog built from a template ----------------------------------------------------------

TEST(TemplateDialogBuild, ControlsStandWhereTheirDialogUnitsSay) {
  // Declared before the dialog so that it is destroyed after it. A parent still holding the dialog
  // as a child would try to delete an object that lives on the stack.
  ApplicationWindow owner;
  const DialogTemplate& t = *FindDialogTemplate(101);
  TemplateDialog dialog(t, &owner, {});
  // The expected pixels are computed from the dialog's own base units, since these depend on the
  // font found on the machine. Units of zero would collapse the expected rectangles, so they are
  // ruled out first.
  const BaseUnits units = dialog.Units();
  ASSERT_GT(units.x, 0);
  ASSERT_GT(units.y, 0);
  EXPECT_EQ(dialog.size(), MapDialogRect(QRect(0, 0, 149, 44), units).size());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dodaj znak lub DTE"));
  EXPECT_EQ(dialog.parentWidget(), &owner);
  EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);  // modal to its owner alone
  EXPECT_EQ(dialog.TemplateId(), 101);
  // Looking controls up by id works here because the ids of template 101 are distinct. The about
  // box uses -1 for several controls.
  for (const ControlTemplate& c : t.controls) {
    SCOPED_TRACE(c.id);
    QWidget* item = dialog.Item(c.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->geometry(), MapDialogRect(QRect(c.x, c.y, c.cx, c.cy), units));
  }
  const auto* key = qobject_cast<QLabel*>(dialog.Item(1000));
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->alignment() & Qt::AlignHCenter);
  ASSERT_NE(qobject_cast<QLineEdit*>(dialog.Item(1001)), nullptr);
  const auto* add = qobject_cast<QPushButton*>(dialog.Item(1));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text(), QStringLiteral("&Dodaj"));
  EXPECT_TRUE(add->isDefault());
  EXPECT_FALSE(qobject_cast<QPushButton*>(dialog.Item(2))->isDefault());
  EXPECT_EQ(dialog.DefaultId(), 1);
  EXPECT_EQ(dialog.Item(1002), nullptr);
  // Sizes follow the font: the template's points at the screen's resolution.
  EXPECT_EQ(dialog.font().pixelSize(), TemplateFont(t, dialog.screen()).pixelSize());
}

TEST(TemplateDialogBuild, ItemTextsAre8BitAndReadThroughABuffer) {
  TemplateDialog dialog(*FindDialogTemplate(101), nullptr, {});
  // Windows-1250 has one byte for each character, so the 26 characters become 26 bytes and the cut
  // below can be counted in either.
  const std::string polish = ToCp1250(QStringLiteral("zażółć gęślą jaźń ABCDEFGH"));  // 26
  dialog.SetItemText(1001, polish);
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Item(1001))->text(),
            QStringLiteral("zażółć gęślą jaźń ABCDEFGH"));
  // The second argument is a buffer size that includes the terminating zero: 21 leaves room for 20
  // characters, 1 for none, and 0 gives an empty text too. A buffer larger than the text gives all
  // of it.
  EXPECT_EQ(dialog.ItemText(1001, 21), polish.substr(0, 20));
  EXPECT_EQ(dialog.ItemText(1001, 1), "");
  EXPECT_EQ(dialog.ItemText(1001, 0), "");
  EXPECT_EQ(dialog.ItemText(1001, 100), polish);
  dialog.SetItemText(1000, "8140");
  EXPECT_EQ(dialog.ItemText(1000, 9), "8140");
  // A button's text is read with its mnemonic ampersand, as the template has it.
  EXPECT_EQ(dialog.ItemText(1, 21), "&Dodaj");
  dialog.SetItemText(4242, "nothing");  // no such control: nothing happens
  EXPECT_EQ(dialog.ItemText(4242, 21), "");
  // A character Windows-1250 has no code for is dropped before the cut.
  qobject_cast<QLineEdit*>(dialog.Item(1001))->setText(QStringLiteral("ab\u0416cd"));
  EXPECT_EQ(dialog.ItemText(1001, 21), "abcd");
}

// --- running: the messages and the default handling ---------------------------------------------

using enum ControlKind;
// Two edits (the second one does not scroll), the default button, "cancel" and a third button.
constexpr std::array<ControlTemplate, 5> kTestControls{{
    {Edit, 10, 4, 4, 60, 14, "", true},
    {Edit, 11, 4, 20, 30, 14, "", false},
    {DefaultPushButton, 1, 70, 4, 40, 14, "&OK"},
    {PushButton, 2, 70, 20, 40, 14, "&Cancel"},
    {PushButton, 3, 70, 36, 40, 14, "&Other"},
}};
// Places and sizes are in dialog units, as in the program's templates. The id 900 is none of
// theirs.
constexpr DialogTemplate kTestTemplate{900, "Test", 10,   10,           120, 56, "MS Sans Serif",
                                       8,   false,  true, kTestControls};

// Turns a message into a short text for the log, so that a whole conversation compares as a list
// of strings. Show messages carry their wParam and commands their id, as in "show 1" and "command
// 2".
std::string Describe(const DialogEvent& event) {
  switch (event.message) {
    case DialogMessage::InitDialog:
      return "init";
    case DialogMessage::ShowWindow:
      return "show " + std::to_string(event.wParam);
    case DialogMessage::Close:
      return "close";
    case DialogMessage::Command:
      return "command " + std::to_string(event.CommandId());
  }
  return "?";
}

// Runs dialogs built from kTestTemplate and records what their procedure receives. Make builds the
// dialog, RunWith runs it with the user's actions and strips the two opening messages from log_,
// and the test then compares what is left.
class TemplateDialogRun : public ::testing::Test {
 protected:
  // A procedure that records every message and ends the dialog on `endOn` commands (with the
  // command id as result), handling Close itself when asked to.
  TemplateDialog& Make(std::vector<int> endOn = {1, 2}, bool handleClose = false) {
    // The procedure outlives this call, so it holds its own copies of endOn and handleClose. It
    // reaches log_ through the fixture, which must therefore outlast the run.
    dialog_ = std::make_unique<TemplateDialog>(
        kTestTemplate, &owner_,
        [this, endOn, handleClose](TemplateDialog& d, const DialogEvent& e) {
          // Logged before the dialog can end, so the command that ends it is in the log too.
          log_.push_back(Describe(e));
          if (e.message == DialogMessage::Command &&
              std::find(endOn.begin(), endOn.end(), e.CommandId()) != endOn.end()) {
            d.EndDialog(e.CommandId());
          }
          // True means the procedure has dealt with the message. False leaves it to the default
          // handling, which turns a Close into command 2.
          return e.message == DialogMessage::Close && handleClose;
        });
    return *dialog_;
  }
  static void Key(TemplateDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // The dialog's own focus widget is asked, not the application's, so the key finds its control
    // even when the window is not active. Without a focused control the key goes to the dialog
    // itself.
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key, modifiers);
    QApplication::processEvents();
  }
  // Runs the dialog, the user's actions inside it, and gives the log after "init" and "show 1".
  int RunWith(TemplateDialog& dialog, const std::function<void(TemplateDialog&)>& actions) {
    const int result = AnswerTemplateAsUser(dialog, actions);
    // The log may hold fewer than two entries when a run goes wrong. The min keeps the range
    // inside it, so this shows as a failed comparison instead of a read past the end.
    EXPECT_THAT(std::vector<std::string>(log_.begin(),
                                         log_.begin() + std::min<std::size_t>(2, log_.size())),
                ElementsAre("init", "show 1"));
    log_.erase(log_.begin(), log_.begin() + std::min<std::size_t>(2, log_.size()));
    return result;
  }

  // Members are destroyed in reverse order, so dialog_ goes before its parent owner_. The other
  // way round the owner would delete its child and the unique_ptr would delete it again.
  ApplicationWindow owner_;
  std::unique_ptr<TemplateDialog> dialog_;
  std::vector<std::string> log_;
};

TEST_F(TemplateDialogRun, EnterEscapeAndTheCloseBoxSendTheirCommands) {
  struct Case {
    const char* name;
    std::function<void(TemplateDialog&)> actions;
    std::vector<std::string> log;
    int result;
  };
  const Case cases[] = {
      {"Enter in an edit presses the default button",
       [](TemplateDialog& d) { Key(d, Qt::Key_Return); },
       {"command 1"},
       1},
      {"keypad Enter",
       [](TemplateDialog& d) { Key(d, Qt::Key_Enter, Qt::KeypadModifier); },
       {"command 1"},
       1},
      {"Enter on a focused button presses it",
       [](TemplateDialog& d) {
         // Command 3 is not among those that end the dialog, so it is still open for the second
         // Enter. Both keys press the focused button although button 1 is the default.
         d.Item(3)->setFocus();
         Key(d, Qt::Key_Return);
         d.Item(2)->setFocus();
         Key(d, Qt::Key_Return);
       },
       {"command 3", "command 2"},
       2},
      {"Escape is command 2", [](TemplateDialog& d) { Key(d, Qt::Key_Escape); }, {"command 2"}, 2},
      {"the close box is Close, then command 2",
       [](TemplateDialog& d) { d.close(); },
       {"close", "command 2"},
       2},
      {"Alt+F4 is the close box",
       [](TemplateDialog& d) { Key(d, Qt::Key_F4, Qt::AltModifier); },
       {"close", "command 2"},
       2},
      {"a click",
       [](TemplateDialog& d) {
         QTest::mouseClick(qobject_cast<QPushButton*>(d.Item(3)), Qt::LeftButton);
         QTest::mouseClick(qobject_cast<QPushButton*>(d.Item(1)), Qt::LeftButton);
       },
       {"command 3", "command 1"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // RunWith removes only the two opening messages, so the previous case's commands would still
    // be here.
    log_.clear();
    TemplateDialog& dialog = Make();
    EXPECT_EQ(RunWith(dialog, c.actions), c.result);
    EXPECT_EQ(log_, c.log);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Running());
  }
}

TEST_F(TemplateDialogRun, TheFirstEditHasTheFocusAndOnlyTheOwnerIsBlocked) {
  TemplateDialog& dialog = Make();
  // Has no parent and so lies outside the owner's window, which is what the window modality is
  // measured by.
  QWidget other;
  other.show();
  RunWith(dialog, [&](TemplateDialog& d) {
    EXPECT_EQ(d.focusWidget(), d.Item(10));
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), &d);
    // Another top-level window is not the owner's: nothing blocks it.
    EXPECT_TRUE(other.isEnabled());
    d.EndDialog(7);
  });
  // The dialog was ended by a direct call rather than by a command, and ending it sends the
  // procedure no message.
  EXPECT_TRUE(log_.empty());
}

TEST_F(TemplateDialogRun, AProcedureThatKeepsTheDialogOpenKeepsIt) {
  // Command 2 is not handled and Close is: Escape and the close box do nothing then.
  TemplateDialog& dialog = Make({1}, true);
  const int result = RunWith(dialog, [](TemplateDialog& d) {
    Key(d, Qt::Key_Escape);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Ended());
    Key(d, Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
  // Escape arrives as command 2, which this procedure only logs. Close is reported as handled, so
  // no second command 2 follows it. Enter then sends command 1, which ends the dialog with that
  // result.
  EXPECT_EQ(log_, (std::vector<std::string>{"command 2", "close", "command 1"}));
}

TEST_F(TemplateDialogRun, ADisabledDefaultButtonTakesNoEnter) {
  TemplateDialog& dialog = Make();
  RunWith(dialog, [](TemplateDialog& d) {
    d.Item(1)->setEnabled(false);
    Key(d, Qt::Key_Return);
    EXPECT_FALSE(d.Ended());
    // Ends the run: a dialog still open after the actions would fail the test.
    Key(d, Qt::Key_Escape);
  });
  EXPECT_EQ(log_, (std::vector<std::string>{"command 2"}));
}

TEST_F(TemplateDialogRun, AnEndedDialogTakesNoMoreMessages) {
  TemplateDialog& dialog = Make();
  RunWith(dialog, [](TemplateDialog& d) {
    Key(d, Qt::Key_Escape);
    // Escape has already ended the dialog, though the actions are still running. Neither this
    // command nor the Close after it may reach the procedure, so the log stays at one entry.
    d.Send(DialogEvent::CommandOf(1));
    d.Send({DialogMessage::Close, 0});
  });
  EXPECT_EQ(log_, (std::vector<std::string>{"command 2"}));
}

TEST_F(TemplateDialogRun, EndingWhileStartingNeverShowsTheDialog) {
  bool shown = false;
  // Has its own procedure because the fixture's ends a dialog only on commands, and this one must
  // end during InitDialog.
  TemplateDialog dialog(kTestTemplate, &owner_, [&](TemplateDialog& d, const DialogEvent& e) {
    if (e.message == DialogMessage::InitDialog) d.EndDialog(5);
    if (e.message == DialogMessage::ShowWindow) shown = true;
    return false;
  });
  // Run is called directly, since user actions wait for a dialog to be shown and this one never
  // is. It still gives the result set during initialization.
  EXPECT_EQ(dialog.Run(), 5);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TemplateDialogRun, WhatTheProcedureLetsThroughEndsTheDialogAndComesOutOfRun) {
  TemplateDialog dialog(kTestTemplate, &owner_, [](TemplateDialog&, const DialogEvent& e) -> bool {
    // Thrown while a key press is being handled. Qt does not support exceptions passing through
    // its event loop, so the exception has to be held until the loop has ended and come out of
    // Run, with the dialog already hidden.
    if (e.message == DialogMessage::Command) throw std::runtime_error("broken");
    return false;
  });
  EXPECT_THROW(AnswerTemplateAsUser(dialog, [](TemplateDialog& d) { Key(d, Qt::Key_Return); }),
               std::runtime_error);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Running());
}

TEST_F(TemplateDialogRun, AnEditThatDoesNotScrollTakesOnlyWhatItShows) {
  TemplateDialog& dialog = Make();
  RunWith(dialog, [](TemplateDialog& d) {
    auto* scrolling = qobject_cast<QLineEdit*>(d.Item(10));
    auto* fixed = qobject_cast<QLineEdit*>(d.Item(11));
    // Sixty wide letters are far more than the narrow second edit can show, so typing must stop
    // early there, while the scrolling edit takes them all.
    const QString longText(60, QLatin1Char('W'));
    scrolling->setFocus();
    testing::TypeText(scrolling, longText);
    EXPECT_EQ(scrolling->text(), longText);
    fixed->setFocus();
    testing::TypeText(fixed, longText);
    // Some letters must get in, but not all: an edit that refused everything would pass the two
    // checks after this one.
    EXPECT_FALSE(fixed->text().isEmpty());
    EXPECT_LT(fixed->text().size(), longText.size());
    EXPECT_LE(fixed->fontMetrics().horizontalAdvance(fixed->text()), fixed->width());
    Key(d, Qt::Key_Escape);
  });
}

// A path edit and an 8-bit edit, both scrolling and limited to 6 characters.
constexpr std::array<ControlTemplate, 3> kLimitControls{{
    {Edit, 10, 4, 4, 30, 14, "", true, 0, 6, true},
    {Edit, 11, 4, 20, 30, 14, "", true, 0, 6, false},
    {DefaultPushButton, 1, 70, 4, 40, 14, "&OK"},
}};
constexpr DialogTemplate kLimitTemplate{
    901, "Limit", 10, 10, 120, 40, "MS Sans Serif", 8, false, true, kLimitControls};

TEST(TemplateDialogEdits, ALimitRefusesTheKeyPastItAndCutsWhatIsSetAndAPathEditTakesAnyCharacter) {
  ApplicationWindow owner;
  // Ends on any command, with its id as the result, so the Enter at the end of the actions closes
  // the dialog through the default button.
  TemplateDialog dialog(kLimitTemplate, &owner, [](TemplateDialog& d, const DialogEvent& e) {
    if (e.message == DialogMessage::Command) d.EndDialog(e.CommandId());
    return false;
  });
  AnswerTemplateAsUser(dialog, [](TemplateDialog& d) {
    auto* path = qobject_cast<QLineEdit*>(d.Item(10));
    auto* text = qobject_cast<QLineEdit*>(d.Item(11));
    path->setFocus();
    testing::TypeText(path, QStringLiteral("/жó"));
    EXPECT_EQ(path->text(), QStringLiteral("/жó")) << "a path keeps every character";
    // Three characters are in already, so a, b and c fill the limit of 6 and d is the one refused.
    testing::TypeText(path, QStringLiteral("abcd"));
    EXPECT_EQ(path->text(), QStringLiteral("/жóabc")) << "the 7th character is refused";
    // In the middle too: the text stays as it was.
    path->setCursorPosition(1);
    testing::TypeText(path, QStringLiteral("x"));
    EXPECT_EQ(path->text(), QStringLiteral("/жóabc"));
    // Text set by the program is cut to its first 6 characters, whereas a typed character past the
    // limit is refused.
    path->setText(QStringLiteral("/usr/bin/emulator"));
    EXPECT_EQ(path->text(), QStringLiteral("/usr/b"));

    text->setFocus();
    // The Cyrillic letter is dropped without using up a place, so the digits 1 to 6 still fit and
    // only the 7 is refused.
    testing::TypeText(text, QStringLiteral("ж1234567"));
    EXPECT_EQ(text->text(), QStringLiteral("123456")) << "8-bit text drops what it cannot hold";
    QTest::keyClick(text, Qt::Key_Return);
  });
}

}  // namespace
}  // namespace vexil
