/*
 * Tests how forms ask the user something, through a scripted double and through the Qt
 * implementation that opens real dialogs. Filter strings, the reusable file dialog object and the
 * guard that turns exceptions into error boxes are covered along the way. In the scripted tests,
 * answers are queued first and the calls then consume them in that order; an unexpected,
 * mismatched or unused answer is a test failure. In the real tests, WhenModal has to be armed
 * before the dialog call, because that call blocks until the armed action closes the dialog.
 */
#include "widgets/interaction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/widgets/support/qt_print.h"
#include "tests/widgets/support/scripted_interaction.h"

namespace vexil {
namespace {

using vexil::testing::ScriptedInteraction;

// Captions and patterns alternate between the bars, and indexes count from zero, so entry 1 is the
// table filter. The semicolon at the end leaves an empty pattern behind, which parsing drops:
// "*.tbl;" gives just "*.tbl".
const QString kTableFilter = QStringLiteral("Wszystkie pliki|*|Plik tablicy znaków|*.tbl;");

// --- filters -------------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  QString filter;
  // The parsed entries and the Qt filters are expected separately because they can differ for one
  // input: "*.*" stays as written in the entry but becomes "*" in the Qt text.
  std::vector<FileFilter> entries;
  QStringList qtFilters;

  friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, ParseIntoEntriesAndQtFilters) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(ParseFileFilter(c.filter), c.entries);
  EXPECT_EQ(QtNameFilters(c.filter), c.qtFilters);
}

// "*.smc;*.sfc; *.bin" gives three patterns, the blank before the last one trimmed. In "A|*.a|B"
// the caption B has no pattern part and yields no entry, while "A|;" has a part without patterns,
// so the entry stays with an empty list and Qt gets "A (*)".
INSTANTIATE_TEST_SUITE_P(
    Forms, Filters,
    ::testing::Values(
        FilterCase{
            "ProgramsFilter",
            kTableFilter,
            {{QStringLiteral("Wszystkie pliki"), {QStringLiteral("*")}},
             {QStringLiteral("Plik tablicy znaków"), {QStringLiteral("*.tbl")}}},
            {QStringLiteral("Wszystkie pliki (*)"), QStringLiteral("Plik tablicy znaków (*.tbl)")}},
        FilterCase{"StarDotStarMeansEveryFile",
                   QStringLiteral("Wszystkie pliki|*.*"),
                   {{QStringLiteral("Wszystkie pliki"), {QStringLiteral("*.*")}}},
                   {QStringLiteral("Wszystkie pliki (*)")}},
        FilterCase{"SeveralPatterns",
                   QStringLiteral("ROM|*.smc;*.sfc; *.bin|Tekst|*.txt"),
                   {{QStringLiteral("ROM"),
                     {QStringLiteral("*.smc"), QStringLiteral("*.sfc"), QStringLiteral("*.bin")}},
                    {QStringLiteral("Tekst"), {QStringLiteral("*.txt")}}},
                   {QStringLiteral("ROM (*.smc *.sfc *.bin)"), QStringLiteral("Tekst (*.txt)")}},
        FilterCase{"DanglingCaptionIgnored",
                   QStringLiteral("A|*.a|B"),
                   {{QStringLiteral("A"), {QStringLiteral("*.a")}}},
                   {QStringLiteral("A (*.a)")}},
        FilterCase{"EmptyPatternsShowEveryFile",
                   QStringLiteral("A|;"),
                   {{QStringLiteral("A"), {}}},
                   {QStringLiteral("A (*)")}},
        FilterCase{"Empty", QString(), {}, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// --- the file dialog component -------------------------------------------------------------

TEST(FileDialog, KeepsWhatItWasLastLeftWith) {
  // One dialog object goes through three runs, so each request shows what the run before left
  // behind: first index 1 and no name, then index 1 and the chosen name, and after the last answer
  // index 0 and the other name.
  FileDialog open(FileDialogKind::Open, kTableFilter);
  open.SetFilterIndex(1);  // the table command picks the second entry
  ScriptedInteraction ui;
  // This answer is a path alone. The index is still 1 after it, so an answer without a filter
  // keeps the one in the request.
  ui.ExpectOpenFile(QStringLiteral("/roms/game.smc"),
                    [](const FileDialogRequest& request) {
                      EXPECT_EQ(request.kind, FileDialogKind::Open);
                      EXPECT_EQ(request.filter, kTableFilter);
                      EXPECT_EQ(request.filterIndex, 1);
                      EXPECT_EQ(request.fileName, u"");
                    })
      .ExpectOpenFileCancelled([](const FileDialogRequest& request) {
        EXPECT_EQ(request.filterIndex, 1) << "that choice stays";
        EXPECT_EQ(request.fileName, u"/roms/game.smc");
      })
      .ExpectOpenFile(FileDialogAnswer{QStringLiteral("/roms/other.smc"), 0});

  EXPECT_TRUE(open.Execute(ui));
  EXPECT_EQ(open.FileName(), u"/roms/game.smc");
  EXPECT_EQ(open.FilterIndex(), 1);
  EXPECT_FALSE(open.Execute(ui));
  EXPECT_EQ(open.FileName(), u"/roms/game.smc") << "cancelling changes nothing";
  EXPECT_TRUE(open.Execute(ui));
  EXPECT_EQ(open.FileName(), u"/roms/other.smc");
  EXPECT_EQ(open.FilterIndex(), 0) << "the user chose the first entry";
}

// --- the scripted seam ---------------------------------------------------------------------

TEST(ScriptedInteraction, AnswersInOrder) {
  ScriptedInteraction ui;
  // The checks passed along with an answer run on the request when the call arrives, so they see
  // the caption and buttons the caller really sent.
  ui.ExpectMessageBox(QStringLiteral("Nieobsługuje większych\r\n plików niż 40MB."),
                      QMessageBox::Ok,
                      [](const MessageRequest& request) {
                        EXPECT_EQ(request.caption, u"Błąd!");
                        EXPECT_EQ(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                      })
      .ExpectSaveFile(QStringLiteral("/tmp/dump.txt"))
      .ExpectErrorBox(QStringLiteral("'x' is not a valid integer value."));

  // Only text and caption are given here, so the Ok that the queued check finds is the default
  // button set.
  MessageRequest box{QStringLiteral("Nieobsługuje większych\r\n plików niż 40MB."),
                     QStringLiteral("Błąd!")};
  EXPECT_EQ(ui.ShowMessageBox(box), QMessageBox::Ok);
  FileDialogRequest save;
  save.kind = FileDialogKind::Save;
  // Set to something other than zero so that the scripted answer, which names only a path, can be
  // seen to hand the request's index back.
  save.filterIndex = 1;
  const auto answer = ui.RunFileDialog(save);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->path, u"/tmp/dump.txt");
  EXPECT_EQ(answer->filterIndex, 1);
  ui.ShowErrorBox(QStringLiteral("'x' is not a valid integer value."));
  EXPECT_TRUE(ui.Done());
  // The log gains one line per answered call: message box, save dialog and error box make three.
  EXPECT_EQ(ui.Log().size(), 3u);
}

TEST(ScriptedInteraction, PlainMessageBoxCarriesTheApplicationsName) {
  ScriptedInteraction ui;
  ui.ExpectMessageBox(QStringLiteral("4096\r\n2 Adresów"), QMessageBox::Ok,
                      [](const MessageRequest& request) {
                        EXPECT_EQ(request.caption, QApplication::applicationDisplayName());
                        EXPECT_EQ(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                      });
  // Neither a caption nor buttons are passed, so the values the check above compares are filled in
  // on the way to the message box.
  ui.ShowMessage(QStringLiteral("4096\r\n2 Adresów"));
}

TEST(ScriptedInteraction, ModalAnswerFillsTheForm) {
  QDialog form;
  // A modal expectation recognises its form by object name, so this has to equal the name given to
  // ExpectModal.
  form.setObjectName(QStringLiteral("FDialog"));
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QStringLiteral("FindText"));
  ScriptedInteraction ui;
  ui.ExpectModal(QStringLiteral("FDialog"), [](QDialog& dialog) {
    // The callback plays the user: it finds the field by object name and edits it before the form
    // counts as closed. What it returns becomes the result of RunModal.
    dialog.findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("Zelda"));
    return 1;
  });
  EXPECT_EQ(ui.RunModal(form), 1);
  // No real event loop ran the form, yet its own result has to be set too, for callers that read
  // it from the dialog after RunModal.
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(edit->text(), u"Zelda");
}

TEST(ScriptedInteraction, UnexpectedCallFailsTheTest) {
  // EXPECT_NONFATAL_FAILURE wants exactly one failure holding the given text. The inner check of
  // the returned value must therefore pass, or it would count as a second failure. The scripted
  // object lives inside the block so that failures from its destruction are caught as well.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        EXPECT_EQ(ui.ShowMessageBox({QStringLiteral("Hello"), QStringLiteral("Caption")}),
                  QMessageBox::NoButton);
      },
      "unexpected message box: Caption: Hello");
  // A default request is an open request, which is why the message speaks of an open-file dialog.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        EXPECT_FALSE(ui.RunFileDialog(FileDialogRequest{}));
      },
      "unexpected open-file dialog");
}

TEST(ScriptedInteraction, CallOfTheWrongKindFailsAndIsCancelled) {
  // With one failure allowed, the mismatched answer must not be reported again as unused when the
  // scripted object is destroyed. The caller gets the same empty result as after a cancel.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectOpenFile(QStringLiteral("/a.smc"));
        FileDialogRequest save;
        save.kind = FileDialogKind::Save;
        EXPECT_FALSE(ui.RunFileDialog(save));
      },
      "expected a open-file dialog, got a save-file dialog");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectErrorBox(QStringLiteral("boom."));
        QDialog form;
        EXPECT_EQ(ui.RunModal(form), QDialog::Rejected);
      },
      "expected a error box, got a modal form");
}

TEST(ScriptedInteraction, WrongTextFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectErrorBox(QStringLiteral("I/O error 2."));
        ui.ShowErrorBox(QStringLiteral("I/O error 13."));
      },
      "error box text");
  // The form's name differs from the scripted one, which has to be reported even though the kind
  // of call is right.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectModal(QStringLiteral("DEdit"), 1);
        QDialog form;
        form.setObjectName(QStringLiteral("FText"));
        ui.RunModal(form);
      },
      "modal form");
}

TEST(ScriptedInteraction, UnusedAnswersFailTheTest) {
  // Nothing asks for the verification here; the unused answer is reported when the scripted object
  // goes out of scope at the end of the block.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectMessageBox(QStringLiteral("never shown"));
      },
      "scripted message box was never asked for: never shown");
  // An explicit VerifyDone reports the leftover and forgets it. Done is then true, and the
  // destructor adds no second failure, which would break the count of one.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectSaveFileCancelled();
        ui.VerifyDone();
        EXPECT_TRUE(ui.Done());
      },
      "scripted save-file dialog was never asked for");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedInteraction ui;
        ui.ExpectModal(QStringLiteral("DEdit"), 1);
      },
      "scripted modal form was never asked for: DEdit");
}

// --- the standard error box ----------------------------------------------------------------

struct ErrorCase {
  const char* name;
  // Raw bytes, as an exception carries them in what(), so a case can hold UTF-8 or a single-byte
  // encoding; the expected text beside it is already Unicode.
  std::string message;
  QString shown;

  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class ErrorBox : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorBox, ShowsWhatTheHandlerLetThrough) {
  const ErrorCase& c = GetParam();
  ScriptedInteraction ui;
  ui.ExpectErrorBox(c.shown);
  // Set only after the throw. If it stays false, the action was left at the throw and RunGuarded
  // did not come back into it.
  bool after = false;
  EXPECT_FALSE(RunGuarded(ui, [&] {
    throw std::runtime_error(c.message);
    after = true;
  }));
  EXPECT_FALSE(after);
}

// A period is added unless the message is empty or already ends in a period or a closing
// parenthesis. The bytes B9 E6 are not valid UTF-8, so they are read as Windows-1250 and give
// "ąć", while the path with "ż" is valid UTF-8 and is read as such.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBox,
    ::testing::Values(
        ErrorCase{"PeriodAdded", "'12x' is not a valid integer value",
                  QStringLiteral("'12x' is not a valid integer value.")},
        ErrorCase{"PeriodKept", "Done.", QStringLiteral("Done.")},
        ErrorCase{"NoPeriodAfterAParenthesis", "I/O error 2: No such file (/tmp/a b.smc)",
                  QStringLiteral("I/O error 2: No such file (/tmp/a b.smc)")},
        ErrorCase{"Utf8Path", "I/O error 13: Permission denied (/home/ż/gra.smc)",
                  QStringLiteral("I/O error 13: Permission denied (/home/ż/gra.smc)")},
        ErrorCase{"Windows1250Text", "'\xB9\xE6' is not a valid integer value",
                  QStringLiteral("'ąć' is not a valid integer value.")},
        ErrorCase{"Empty", "", QString()}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(RunGuarded, HandlerThatEndsNormallyShowsNothing) {
  ScriptedInteraction ui;
  // Counted rather than flagged, so that running the handler twice would be noticed.
  int runs = 0;
  EXPECT_TRUE(RunGuarded(ui, [&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ui.Log().empty());
}

TEST(RunGuarded, AnythingElseThrownIsShownToo) {
  ScriptedInteraction ui;
  // A thrown int has no what(), so a fixed message is shown instead of a text taken from the
  // exception.
  ui.ExpectErrorBox(QStringLiteral("Nieznany błąd."));
  EXPECT_FALSE(RunGuarded(ui, [] { throw 42; }));
}

// --- the real seam -------------------------------------------------------------------------

// Runs `action` on the modal widget as soon as the real dialog is up.
void WhenModal(std::function<void(QWidget&)> action) {
  // On the heap because this function returns before the dialog exists. The timer ticks inside the
  // nested event loop of the modal call and gets rid of itself after the first hit.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before the action runs, since an action may process events itself and a further
      // tick would start it again. The deletion is deferred because this code runs inside the
      // timer's own signal.
      timer->stop();
      timer->deleteLater();
      action(*modal);
    }
  });
  timer->start();
}

TEST(QtInteraction, RunsTheFormModally) {
  QtInteraction ui;
  QDialog form;
  bool wasModal = false;
  // Capturing locals by reference works here because RunModal does not return until the action has
  // closed the form.
  WhenModal([&](QWidget& modal) {
    wasModal = &modal == &form;
    // 7 is neither Accepted nor Rejected, so getting it back shows that the result is passed on
    // unchanged and not reduced to yes or no.
    form.done(7);
  });
  EXPECT_EQ(ui.RunModal(form), 7);
  EXPECT_TRUE(wasModal);
}

// The file dialog's name completer keeps its list open after the dialog has closed, until the
// dialog is destroyed; the keys typed right after the dialog must reach the window below.
TEST(QtInteraction, KeyRightAfterTheDialogReachesTheWindowBelow) {
  QWidget below;
  auto* save = new QAction(&below);
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // With this context the shortcut fires only while the window below is the active one, so the
  // count also tells where the key went.
  save->setShortcutContext(Qt::WindowShortcut);
  below.addAction(save);
  int saves = 0;
  QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
  below.show();
  below.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&below));

  QtInteraction ui(&below);
  QDialog form(&below);
  auto* name = new QLineEdit(&form);
  auto* completer = new QCompleter(
      QStringList({QStringLiteral("zrzut.txt"), QStringLiteral("zrzut2.txt")}), name);
  name->setCompleter(completer);
  bool popupWasOpen = false;
  WhenModal([&](QWidget&) {
    // The completer reacts to typing in the focused edit, so focus comes first and the keys are
    // sent one by one; setText would not open the list. Both entries start with "zrz" and match.
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("zrz"));
    popupWasOpen = completer->popup()->isVisible();
    form.accept();
  });
  EXPECT_EQ(ui.RunModal(form), QDialog::Accepted);
  ASSERT_TRUE(popupWasOpen) << "the completer's list must be open when the dialog closes";
  // The form is still alive at this point, so the list cannot have vanished along with its owner;
  // it has to be closed by the time RunModal returns.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&below));
  // Sent to the native window and not to a widget, so the key takes the application's usual route,
  // on which an open popup would receive it first.
  QTest::keyClick(below.windowHandle(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 1) << "Ctrl+S right after the dialog went elsewhere";
}

TEST(QtInteraction, MessageBoxShowsTheTextAndGivesTheButton) {
  QtInteraction ui;
  QString shownText;
  QString shownCaption;
  WhenModal([&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    ASSERT_NE(box, nullptr);
    // Copied while the box is open, because the comparisons run after ShowMessageBox has returned.
    shownText = box->text();
    shownCaption = box->windowTitle();
    box->button(QMessageBox::No)->click();
  });
  const auto button =
      ui.ShowMessageBox({QStringLiteral("Pierwsza\r\n druga"), QStringLiteral("Błąd!"),
                         QMessageBox::Yes | QMessageBox::No});
  EXPECT_EQ(button, QMessageBox::No);
  EXPECT_EQ(shownText, u"Pierwsza\n druga") << "a Windows line break is one line break";
  EXPECT_EQ(shownCaption, u"Błąd!");
}

TEST(QtInteraction, OpenDialogUsesTheFilterAndReportsTheChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString table = dir.filePath(QStringLiteral("gra.tbl"));
  {
    // An open dialog accepts only a file that exists, so an empty one is created. The inner scope
    // closes it before the dialog looks at the folder.
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QtInteraction ui;
  QStringList filters;
  QString selectedFilter;
  WhenModal([&](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    // Read before anything is selected, so these are the filters and the preselected entry exactly
    // as the request set them up.
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    dialog->selectFile(table);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept() is protected
  });
  FileDialogRequest request;
  request.filter = kTableFilter;
  request.filterIndex = 1;
  request.directory = dir.path();
  const auto answer = ui.RunFileDialog(request);
  EXPECT_EQ(filters, QStringList({QStringLiteral("Wszystkie pliki (*)"),
                                  QStringLiteral("Plik tablicy znaków (*.tbl)")}));
  EXPECT_EQ(selectedFilter, u"Plik tablicy znaków (*.tbl)");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->path, table);
  EXPECT_EQ(answer->filterIndex, 1);
}

TEST(QtInteraction, CancelledDialogGivesNothing) {
  QtInteraction ui;
  WhenModal([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
  FileDialogRequest request;
  // A save request, so the other kind of real dialog gets opened too; rejecting it has to give an
  // empty result, not an empty path.
  request.kind = FileDialogKind::Save;
  request.filter = kTableFilter;
  EXPECT_FALSE(ui.RunFileDialog(request));
}

}  // namespace
}  // namespace vexil
