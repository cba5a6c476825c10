// The "Run" menu, the emulator settings (dialog 109), the about box (dialog 105) and the options
// form, through the real window and dialogs; emulators are started by a launcher that records.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "resources/dialog_templates.h"
#include "settings/emulators.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/label_fit.h"
#include "tests/widgets/support/template_answer.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/application_window.h"
#include "widgets/process_launcher.h"

namespace vexil::testing {
namespace {

// --- the extension table, alone ------------------------------------------------------------------

TEST(EmulatorEntry, ChosenByTheFileNamesLastExtensionExactly) {
  // The map is keyed by path, so a path listed twice would count once. The extension runs from the
  // last dot of the file name to its end and is compared with its letter case:
  // "/roms/backup.smc.nes" gives ".nes" and entry 1, while "/roms/game.nes.bak" gives ".bak",
  // which belongs to no group and falls to entry 5.
  const std::map<std::string, int> cases{
      {"/roms/game.gba", 0},
      {"/roms/game.gbc", 0},
      {"/roms/game.gb", 0},
      {"game.nes", 1},
      {"/roms/game.smc", 2},
      {"/roms/game.bin", 3},
      {"/roms/game.smd", 3},
      {"/roms/game.ggd", 3},
      {"/roms/game.n64", 4},
      {"/roms/game.rom", 4},
      {"/roms/game.v64", 4},
      // Case counts, and only the last extension of the file name.
      {"/roms/game.GBA", 5},
      {"/roms/game.Nes", 5},
      {"/roms/game.nes.bak", 5},
      {"/roms/backup.smc.nes", 1},
      {"/roms/game.sfc", 5},
      {"/roms/game", 5},
      {"/roms/game.", 5},
      {"/roms/.gb", 0},
      {"", 5},
      // A folder's dot is no extension.
      {"/roms.gb/game", 5},
      {"/roms.gb/game.n64", 4},
  };
  for (const auto& [path, entry] : cases) EXPECT_EQ(EmulatorEntryFor(path), entry) << path;
  // The dot is part of the result, and a dot before the last slash is not looked at, so "/a.b/c"
  // gives an empty string.
  EXPECT_EQ(FileExtension("/a.b/c.tar.gz"), ".gz");
  EXPECT_EQ(FileExtension("/a.b/c"), "");
}

// --- the main window's commands ------------------------------------------------------------------

class RecordingLauncher : public ProcessLauncher {
 public:
  // Program and arguments are kept apart, so a path with blanks can be seen to travel as one
  // argument.
  struct StartCall {
    QString program;
    QStringList arguments;
  };

  // The call is recorded before failNext is looked at, so a start made to fail still shows in
  // starts. A failure returns 0 and a success counts up from 1, which means that 0 never names a
  // running process.
  ProcessHandle Start(const QString& program, const QStringList& arguments) override {
    starts.push_back({program, arguments});
    if (failNext) {
      // The flag clears itself: it fails one start, and the next one succeeds.
      failNext = false;
      return 0;
    }
    running.insert(++last);
    return last;
  }
  // The handle is recorded even when it names nothing, 0 included, and erasing a handle that is
  // not in the set does no harm. This is how a test sees a clear that reached nobody.
  void Terminate(ProcessHandle process) override {
    terminated.push_back(process);
    running.erase(process);
  }
  bool Running(ProcessHandle process) const override { return running.count(process) != 0; }

  std::vector<StartCall> starts;
  std::vector<ProcessHandle> terminated;
  // Started and not yet terminated. Nothing but Terminate takes a handle out, so a process left
  // alone runs for the rest of the test.
  std::set<ProcessHandle> running;
  bool failNext = false;
  // A failed start leaves this as it was, so afterwards it still holds the handle of the last
  // success.
  ProcessHandle last = 0;
};

// Puts the recording launcher under the main window and plays the user in the dialogs. An expected
// dialog must be queued with ExpectDialog before Trigger fires the command that opens it, because
// its scripted answer runs while that command is still being carried out. What the dialog stored
// is then checked in settings_, and what was started in launcher_.
class ToolCommands : public Form1Fixture {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    // The base class is set up first, since form_ and settings_ are used from here on.
    form_->SetProcessLauncher(launcher_);
    for (int i = 0; i < kEmulatorEntries; ++i) {
      // Each entry gets a path of its own, so "/emu/program3" in a recorded start can only have
      // come from entry 3.
      settings_.EmulatorPaths[static_cast<std::size_t>(i)] = "/emu/program" + std::to_string(i);
    }
  }

  void Trigger(const char* item) {
    Item(item)->trigger();
    QApplication::processEvents();
  }

  // The content is 64 letters whatever the name is; the emulator is chosen by the name alone. The
  // check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
  QString OpenRomNamed(const QString& name) {
    const QString path = WriteRom(name, Letters(64));
    Open(path);
    EXPECT_TRUE(Form().FileOpen()) << name.toStdString();
    return path;
  }

  // A dialog built from `templateId` comes up; the user's actions run in it.
  void ExpectDialog(int templateId, std::function<void(TemplateDialog&)> actions) {
    // The actions are captured by value: the script holds this lambda until a later command opens
    // the dialog, when the parameter of this call is long gone. Whatever the actions refer to
    // themselves must live until then.
    script_.ExpectTemplateDialog(templateId, [this, actions](TemplateDialog& dialog) {
      EXPECT_FALSE(application_->isEnabled()) << "the owner is disabled while the dialog runs";
      EXPECT_TRUE(Form().isEnabled()) << "the main window goes on taking input";
      return AnswerTemplateAsUser(dialog, actions);
    });
  }

  // The path edits have consecutive ids, so entry 2 is kEmulatorPathEdit + 2. The entry must be
  // from 0 to kEmulatorEntries - 1, as the result of the cast is used without a check.
  static QLineEdit& Edit(TemplateDialog& dialog, int entry) {
    return *qobject_cast<QLineEdit*>(dialog.Item(res::kEmulatorPathEdit + entry));
  }
  static void Click(TemplateDialog& dialog, int id) {
    qobject_cast<QPushButton*>(dialog.Item(id))->click();
    QApplication::processEvents();
  }
  // The key goes to the control that has the focus, as it would from a keyboard, and to the dialog
  // itself when none has it. Enter and Escape therefore reach the dialog by way of the edit the
  // user is in.
  static void Key(TemplateDialog& dialog, Qt::Key key) {
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
    QApplication::processEvents();
  }

  // After any ending of a resource dialog, its owner takes input again.
  void ExpectOwnerBack() {
    // The counterpart of the checks in ExpectDialog, where the owner is disabled. An ending that
    // forgot to enable it again would leave the application window deaf to input after the first
    // dialog.
    EXPECT_TRUE(application_->isEnabled());
    EXPECT_EQ(rDialog_->DialogOwner(), application_.get());
    EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
  }

  RecordingLauncher launcher_;
};

TEST_F(ToolCommands, F9StartsTheEmulatorOfTheExtensionWithTheRomPathAsItsOneArgument) {
  // At least one name for each of the groups 0 to 4, then an upper-case extension and a name
  // without one, which both go to entry 5.
  const std::vector<std::pair<QString, int>> roms{
      {QStringLiteral("a.gba"), 0}, {QStringLiteral("b.gb"), 0},  {QStringLiteral("c.nes"), 1},
      {QStringLiteral("d.smc"), 2}, {QStringLiteral("e.smd"), 3}, {QStringLiteral("f.v64"), 4},
      {QStringLiteral("g.GBA"), 5}, {QStringLiteral("h"), 5}};
  for (const auto& [name, entry] : roms) {
    const QString path = OpenRomNamed(name);
    // The earlier passes have left their starts here; without clearing them, the size below would
    // not tell that this command made exactly one.
    launcher_.starts.clear();
    Trigger("EmulateRom1");
    ASSERT_EQ(launcher_.starts.size(), 1u) << name.toStdString();
    EXPECT_EQ(launcher_.starts[0].program, QStringLiteral("/emu/program%1").arg(entry));
    // The whole list is compared, so an added switch or a path put in quotes would fail here.
    EXPECT_EQ(launcher_.starts[0].arguments, QStringList{path});
    // The form keeps the handle the launcher returned; "Emulate Clear" later names the process by
    // it.
    EXPECT_EQ(Form().EmulatorProcess(), launcher_.last);
  }
  EXPECT_EQ(Item("EmulateRom1")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(Item("EmulateReset1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_EQ(Item("EmulateRom1")->text(), QStringLiteral("Emulacja Rom'u..."));
  EXPECT_EQ(Item("EmulateReset1")->text(), QStringLiteral("Emulate Clear"));
  EXPECT_EQ(Item("Options1")->text(), QStringLiteral("Opcje..."));
}

TEST_F(ToolCommands, APathWithBlanksIsOneArgumentAndClosingTheFileKeepsIt) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("my roms")));
  const QString path = OpenRomNamed(QStringLiteral("my roms/Zelda (E) [!].gbc"));
  // The form keeps the path after the file is closed: F9 still picks entry 0 by ".gbc" and hands
  // over the same path. Had the path been split at its blanks, it would arrive as four arguments.
  Trigger("Zamknij1");
  ASSERT_FALSE(Form().FileOpen());
  Trigger("EmulateRom1");
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].program, QStringLiteral("/emu/program0"));
  EXPECT_EQ(launcher_.starts[0].arguments, QStringList{path});
}

TEST_F(ToolCommands, NoEmulatorSetForTheGroupStartsNothing) {
  // An empty path means that the group has no emulator. The launcher is then not called at all,
  // and there is no falling back on entry 5, although that one has its program set.
  settings_.EmulatorPaths[1].clear();
  OpenRomNamed(QStringLiteral("game.nes"));
  Trigger("EmulateRom1");
  EXPECT_TRUE(launcher_.starts.empty());
  EXPECT_EQ(Form().EmulatorProcess(), 0u);
}

TEST_F(ToolCommands, WithNoFileEverOpenedTheOtherEmulatorStartsWithoutArguments) {
  Trigger("EmulateRom1");
  // An empty path has no extension, so the choice is entry 5, the same as EmulatorEntryFor("")
  // gives. The argument list is empty and does not hold one empty string.
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].program, QStringLiteral("/emu/program5"));
  EXPECT_TRUE(launcher_.starts[0].arguments.isEmpty());
}

TEST_F(ToolCommands, EmulateClearEndsOnlyTheEmulatorStartedLast) {
  OpenRomNamed(QStringLiteral("game.smc"));
  // Taken before the first command, so the comparison at the end covers each step of the test:
  // none of them may bring up a dialog or a message box.
  const std::size_t calls = script_.Log().size();
  Trigger("EmulateReset1");  // none started: names nothing
  // The form's handle is 0 at this point, and it is passed on to the launcher as it is, not held
  // back.
  ASSERT_EQ(launcher_.terminated, std::vector<ProcessHandle>{0});
  launcher_.terminated.clear();

  Trigger("EmulateRom1");
  // The two starts give the handles 1 and 2. The form has room for one, so the second replaces the
  // first, whose process is then beyond the reach of "Emulate Clear" and goes on running.
  const ProcessHandle first = Form().EmulatorProcess();
  Trigger("EmulateRom1");
  const ProcessHandle second = Form().EmulatorProcess();
  ASSERT_NE(first, second);
  Trigger("EmulateReset1");
  EXPECT_EQ(launcher_.terminated, std::vector<ProcessHandle>{second});
  EXPECT_TRUE(launcher_.Running(first));
  // The handle is kept: a second "Emulate Clear" names the same, ended process again.
  EXPECT_EQ(Form().EmulatorProcess(), second);

  // A start that fails leaves no process named, so the next clear reaches nobody.
  launcher_.failNext = true;
  Trigger("EmulateRom1");
  // The failed start puts 0 over the second handle; the form does not go back to the first, which
  // is still running.
  EXPECT_EQ(Form().EmulatorProcess(), 0u);
  launcher_.terminated.clear();
  Trigger("EmulateReset1");
  EXPECT_EQ(launcher_.terminated, std::vector<ProcessHandle>{0});
  EXPECT_TRUE(launcher_.Running(first));
  EXPECT_EQ(script_.Log().size(), calls) << "a failed start says nothing";
}

// --- dialog 109 ----------------------------------------------------------------------------------

TEST_F(ToolCommands, TheSettingsDialogShowsItsRowsAndThePathsAndOkStoresTheEdits) {
  // One path with a blank and one empty path, next to those from SetUp, to show that each comes
  // into its edit as it stands.
  settings_.EmulatorPaths[2] = "/opt/snes emu/snes9x";
  settings_.EmulatorPaths[4].clear();
  ExpectDialog(res::kEmulatorSettings, [](TemplateDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ustawienia emulatorów"));
    QStringList labels;
    // The captions are gathered from all the labels and looked up by text, so their order and
    // their ids play no part.
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels.push_back(label->text());
    for (const char* label : {"GB(C/A):", "NES:", "SNES:", "SEGA:", "N64:", "INNY:"}) {
      EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
    }
    for (int i = 0; i < kEmulatorEntries; ++i) {
      auto* browse = qobject_cast<QPushButton*>(dialog.Item(res::kEmulatorBrowseButton + i));
      // An ASSERT in here leaves the lambda and not the test, so the statements after Trigger
      // still run.
      ASSERT_NE(browse, nullptr);
      EXPECT_EQ(browse->text(), QStringLiteral("Przeglądaj..."));
    }
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Item(res::kOk))->text(), QStringLiteral("OK"));
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.Item(res::kCancel))->text(),
              QStringLiteral("Anuluj"));
    EXPECT_EQ(Edit(dialog, 0).text(), QStringLiteral("/emu/program0"));
    EXPECT_EQ(Edit(dialog, 2).text(), QStringLiteral("/opt/snes emu/snes9x"));
    EXPECT_EQ(Edit(dialog, 4).text(), QString());
    Edit(dialog, 4).setFocus();
    // Row 4 goes from empty to a path and row 0 from a path to empty, so storing is seen in both
    // directions, while rows 2 and 5 show that a row left alone keeps its path.
    TypeText(&Edit(dialog, 4), QStringLiteral("/usr/bin/mupen64plus"));
    Edit(dialog, 0).clear();
    Click(dialog, res::kOk);
  });
  Trigger("Options1");
  EXPECT_EQ(settings_.EmulatorPaths[4], "/usr/bin/mupen64plus");
  EXPECT_EQ(settings_.EmulatorPaths[2], "/opt/snes emu/snes9x");
  // A cleared edit is stored as an empty path, which leaves that group without an emulator; it is
  // not taken for "no change".
  EXPECT_TRUE(settings_.EmulatorPaths[0].empty());
  EXPECT_EQ(settings_.EmulatorPaths[5], "/emu/program5");
  ExpectOwnerBack();
}

TEST_F(ToolCommands, EnterStoresAndEscapeCancelAndTheCloseBoxStoreNothing) {
  // The name is more than a label: the loop compares it with "Enter" to choose the expected path,
  // so it must be changed in both places.
  const std::vector<std::pair<std::string, std::function<void(TemplateDialog&)>>> endings{
      {"Enter", [](TemplateDialog& d) { Key(d, Qt::Key_Return); }},
      {"Escape", [](TemplateDialog& d) { Key(d, Qt::Key_Escape); }},
      {"Anuluj", [](TemplateDialog& d) { Click(d, res::kCancel); }},
      {"close box", [](TemplateDialog& d) { d.close(); }},
  };
  for (const auto& [name, ending] : endings) {
    // Set again in each pass, because the pass with Enter stores "/emu/new" and the next ones
    // would start from that.
    settings_.EmulatorPaths[1] = "/emu/old";
    // The ending may be held by reference only because Trigger runs the dialog to its end within
    // the same pass.
    ExpectDialog(res::kEmulatorSettings, [&ending](TemplateDialog& dialog) {
      Edit(dialog, 1).setText(QStringLiteral("/emu/new"));
      Edit(dialog, 1).setFocus();
      ending(dialog);
    });
    Trigger("Options1");
    EXPECT_EQ(settings_.EmulatorPaths[1], name == "Enter" ? "/emu/new" : "/emu/old") << name;
    ExpectOwnerBack();
  }
}

TEST_F(ToolCommands, BrowsePutsTheChosenFileInItsRowAndOnlyOkStoresIt) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("my emu")));
  const QString emulator = WriteFile(QStringLiteral("my emu/fceux"), "#!/bin/sh\n");
  // Gives the open dialog a last file; the first browse must come up on exactly this name.
  Form().OpenD().SetFileName(QStringLiteral("/roms/last.nes"));
  // The expectations are queued in the order in which the dialogs come up: the settings first,
  // then the two file dialogs below, which open while these actions are running.
  ExpectDialog(res::kEmulatorSettings, [&](TemplateDialog& dialog) {
    // The button ids run alongside the edit ids, so button + 1 must fill the edit of entry 1, and
    // the neighbouring row is looked at to see that it did not change.
    Click(dialog, res::kEmulatorBrowseButton + 1);
    EXPECT_EQ(Edit(dialog, 1).text(), emulator);
    EXPECT_EQ(Edit(dialog, 0).text(), QStringLiteral("/emu/program0"));
    // A cancelled browse leaves the row as it was.
    Click(dialog, res::kEmulatorBrowseButton + 5);
    EXPECT_EQ(Edit(dialog, 5).text(), QStringLiteral("/emu/program5"));
    EXPECT_EQ(settings_.EmulatorPaths[1], "/emu/program1") << "nothing stored before OK";
    Click(dialog, res::kCancel);
  });
  // The open dialog keeps its file name: it comes up on the last file.
  script_.ExpectOpenFile(emulator, [](const FileDialogRequest& request) {
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.fileName, QStringLiteral("/roms/last.nes"));
  });
  // This one answers the second browse, made for entry 5.
  script_.ExpectOpenFileCancelled();
  Trigger("Options1");
  EXPECT_EQ(settings_.EmulatorPaths[1], "/emu/program1");

  ExpectDialog(res::kEmulatorSettings, [](TemplateDialog& dialog) {
    // The same file chosen for another row, this time ended with OK, so the path does reach the
    // settings.
    Click(dialog, res::kEmulatorBrowseButton + 3);
    Click(dialog, res::kOk);
  });
  script_.ExpectOpenFile(emulator);
  Trigger("Options1");
  // The settings hold the path in its native form, so it is turned back into a QString before the
  // comparison.
  EXPECT_EQ(FromNativePath(settings_.EmulatorPaths[3]), emulator);
  ExpectOwnerBack();
}

TEST_F(ToolCommands, OkStoresAtMost255CharactersOfEachPath) {
  for (const int length : {254, 255, 256, 300}) {
    // A slash and then "ą", which takes two bytes in UTF-8. The limit counts characters: 255 of
    // them are 509 bytes here, so a limit counted in bytes would cut the path far too early.
    // Lengths 254 and 255 are stored whole, 256 and 300 lose their end.
    const QString path = QStringLiteral("/") + QString(length - 1, u'ą');
    ExpectDialog(res::kEmulatorSettings, [&path](TemplateDialog& dialog) {
      for (int i = 0; i < kEmulatorEntries; ++i) Edit(dialog, i).setText(path);
      Click(dialog, res::kOk);
    });
    Trigger("Options1");
    for (int i = 0; i < kEmulatorEntries; ++i) {
      EXPECT_EQ(FromNativePath(settings_.EmulatorPaths[static_cast<std::size_t>(i)]),
                path.left(255))
          << "length " << length << ", entry " << i;
    }
  }
}

// Every edit takes the whole path as the user types it, up to 255 characters whatever the edit's
// width; the 256th is refused. F9 then starts the program at that path.
TEST_F(ToolCommands, TypedPathsAreTakenWholeUpTo255CharactersAndF9StartsThem) {
  const std::vector<std::pair<QString, int>> roms{
      {QStringLiteral("a.gba"), 0}, {QStringLiteral("c.nes"), 1}, {QStringLiteral("d.smc"), 2},
      {QStringLiteral("e.smd"), 3}, {QStringLiteral("f.v64"), 4}, {QStringLiteral("g.txt"), 5}};
  for (const int length : {40, 255}) {
    SCOPED_TRACE(length);
    // Blanks and Polish letters as real folders have them.
    const QString folder = QStringLiteral("/home/tłumacz/Gry i narzędzia/");
    // The folder has 30 characters and "/bin" has 4, so length 40 is reached with 6 letters "e"
    // between them and length 255 with 221.
    const QString path =
        folder + QString(length - folder.size() - 4, u'e') + QStringLiteral("/bin");
    ASSERT_EQ(path.size(), length);
    ExpectDialog(res::kEmulatorSettings, [&](TemplateDialog& dialog) {
      for (int i = 0; i < kEmulatorEntries; ++i) {
        QLineEdit& edit = Edit(dialog, i);
        edit.clear();
        edit.setFocus();
        TypeText(&edit, path);
        EXPECT_EQ(edit.text(), path) << "entry " << i;
        // One more character is tried only at the limit; after 40 characters it would rightly be
        // taken.
        if (length == 255) {
          TypeText(&edit, QStringLiteral("X"));
          EXPECT_EQ(edit.text(), path) << "the 256th character, entry " << i;
        }
      }
      Click(dialog, res::kOk);
    });
    Trigger("Options1");
    for (const auto& [name, entry] : roms) {
      EXPECT_EQ(FromNativePath(settings_.EmulatorPaths[static_cast<std::size_t>(entry)]), path)
          << "entry " << entry;
      // The six names reach the entries 0 to 5 once each, so the path typed into each row is also
      // seen to start as a program.
      OpenRomNamed(name);
      launcher_.starts.clear();
      Trigger("EmulateRom1");
      ASSERT_EQ(launcher_.starts.size(), 1u) << name.toStdString();
      EXPECT_EQ(launcher_.starts[0].program, path) << name.toStdString();
    }
  }
}

// --- the about box -------------------------------------------------------------------------------

TEST_F(ToolCommands, TheAboutBoxShowsTheIconNameVersionAndDate) {
  ExpectDialog(res::kAboutBox, [](TemplateDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("O Vexil"));
    EXPECT_EQ(dialog.ItemText(res::kAboutVersion, 256), "Wersja 1.0.0");
    EXPECT_EQ(dialog.ItemText(res::kAboutDate, 256), "6.XI.2004 rok");
    QStringList texts;
    bool icon = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      texts.push_back(label->text());
      // A label without a picture has a null pixmap, so one label that has a picture is enough to
      // count as the icon.
      if (!label->pixmap().isNull()) icon = true;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Vexil - Rom Hex Edytor")));
    EXPECT_TRUE(icon) << "the program's icon";
    Click(dialog, res::kOk);
  });
  Trigger("O1");
  ExpectOwnerBack();
  EXPECT_EQ(Item("O1")->text(), QStringLiteral("&O Vexil..."));
}

TEST_F(ToolCommands, EscapeLeavesTheAboutBoxAndEnterOkAndTheCloseBoxCloseIt) {
  const std::vector<std::pair<std::string, std::function<void(TemplateDialog&)>>> endings{
      {"Enter", [](TemplateDialog& d) { Key(d, Qt::Key_Return); }},
      {"OK", [](TemplateDialog& d) { Click(d, res::kOk); }},
      {"close box", [](TemplateDialog& d) { d.close(); }},
  };
  for (const auto& [name, ending] : endings) {
    ExpectDialog(res::kAboutBox, [&](TemplateDialog& dialog) {
      // Escape comes first in each pass: the box must outlast it, unlike the settings dialog,
      // where Escape cancels, and must then still close by the ending under test.
      Key(dialog, Qt::Key_Escape);
      EXPECT_FALSE(dialog.Ended()) << "Escape closed the about box";
      ending(dialog);
      EXPECT_TRUE(dialog.Ended()) << name;
    });
    Trigger("O1");
    ExpectOwnerBack();
  }
}

// --- the options form ----------------------------------------------------------------------------

class OptionsForm : public ToolCommands {
 protected:
  TForm2& Form2() { return *form2_; }

  // Goes through the menu item and waits until the window is really on the screen, as its place
  // and focus cannot be relied on before that. A failed ASSERT ends this helper only; the test
  // goes on.
  void ShowForm() {
    Trigger("PreferencjetAltEnter1");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form2()));
    QApplication::processEvents();
  }

  void TypeAndPressEnter(const QString& text) {
    Form2().dlug->setFocus();
    // The edit comes up holding the stored number, and without clearing it the typed digits would
    // be mixed with that. With an empty text, Enter is pressed on an empty field.
    Form2().dlug->clear();
    TypeText(Form2().dlug, text);
    QTest::keyClick(Form2().dlug, Qt::Key_Return);
    QApplication::processEvents();
  }
};

TEST_F(OptionsForm, ItsControlsCaptionsAndPlace) {
  EXPECT_EQ(Item("PreferencjetAltEnter1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
  EXPECT_EQ(Item("PreferencjetAltEnter1")->text(), QStringLiteral("Pr&eferencje..."));
  ShowForm();
  EXPECT_EQ(Form2().windowTitle(), QStringLiteral("Opcje.."));
  EXPECT_EQ(Form2().size(), QSize(154, 93));
  EXPECT_EQ(Form2().minimumSize(), Form2().maximumSize()) << "not resizable";
  EXPECT_EQ(Form2().Label1->text(),
            QStringLiteral("Podaj dlugosc lini. Potrzebne przy obliczniu zalamania lini."));
  EXPECT_TRUE(Form2().Label1->wordWrap());
  EXPECT_EQ(Form2().Label1->geometry(), QRect(5, 2, 145, 26));
  EXPECT_TRUE(ShowsWholeText(*Form2().Label1)) << "whatever face stands in";
  EXPECT_EQ(Form2().dlug->geometry(), QRect(16, 34, 121, 21));
  EXPECT_EQ(Form2().Button1->geometry(), QRect(24, 64, 105, 25));
  EXPECT_EQ(Form2().Button1->text(), QStringLiteral("&Zastosuj"));
  EXPECT_TRUE(Form2().Button1->isDefault());
  // Not modal: the main window takes input while the form is up.
  EXPECT_FALSE(Form2().isModal());
  EXPECT_TRUE(Form().isEnabled());
  EXPECT_TRUE(script_.Log().empty());
  const QPoint centre = Form().frameGeometry().center();
  // The distance is the horizontal and the vertical offset added together, so 2 leaves a pixel
  // each way for halving odd sizes.
  EXPECT_LE((Form2().frameGeometry().center() - centre).manhattanLength(), 2);
  // Moved away and shown again, it is back at the centre.
  Form2().hide();
  // A move of 80 and 60 is 140 by the measure used here, far beyond the allowed 2, so the check
  // that follows passes only if the form was put back.
  Form2().move(Form2().pos() + QPoint(80, 60));
  ShowForm();
  EXPECT_LE((Form2().frameGeometry().center() - centre).manhattanLength(), 2);
  Form2().hide();
}

TEST_F(OptionsForm, ANumberUpTo255IsStoredAndShownNextTime) {
  ShowForm();
  EXPECT_EQ(Form2().dlug->text(), QStringLiteral("32"));
  // Both ends of the range, then a plus sign and leading zeros. The number is stored, not the
  // text: "007" comes back as "7" when the form is shown again.
  for (const auto& [text, stored] :
       std::vector<std::pair<QString, int>>{{QStringLiteral("80"), 80},
                                            {QStringLiteral("0"), 0},
                                            {QStringLiteral("255"), 255},
                                            {QStringLiteral("+7"), 7},
                                            {QStringLiteral("007"), 7}}) {
    // The form is normally up already, from the call before the loop or from the end of the
    // previous pass.
    if (!Form2().isVisible()) ShowForm();
    TypeAndPressEnter(text);
    EXPECT_EQ(settings_.LineLength, stored) << text.toStdString();
    EXPECT_FALSE(Form2().isVisible()) << "the form closes";
    ShowForm();
    EXPECT_EQ(Form2().dlug->text(), QString::number(stored));
  }
  Form2().hide();
  EXPECT_TRUE(script_.Log().empty());
}

TEST_F(OptionsForm, ANonNumberANegativeOrOneOver255IsRefusedAndTheFormClosesAllTheSame) {
  // Not the 32 that the settings start with, so a refusal that went back to the default would be
  // noticed.
  settings_.LineLength = 40;
  const QString refusal = QStringLiteral("To nie jest liczba,lub jest większ od 255");
  // Cut down to one byte, 256 and -256 would pass as 0 and -1 as 255, and 99999999999 does not
  // even fit 32 bits. A lenient reading would take " 5" as 5, "1e2" as 100 and "0x10" as 16; here
  // they are all refused.
  for (const QString& text :
       {QStringLiteral("256"), QStringLiteral("abc"), QStringLiteral("-1"), QStringLiteral("-256"),
        QString(), QStringLiteral(" 5"), QStringLiteral("1e2"), QStringLiteral("0x10"),
        QStringLiteral("99999999999")}) {
    ShowForm();
    // Queued before Enter is pressed, because the message box comes up while that key is being
    // handled.
    script_.ExpectMessageBox(refusal, QMessageBox::Ok, [](const MessageRequest& request) {
      EXPECT_EQ(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    });
    TypeAndPressEnter(text);
    EXPECT_EQ(settings_.LineLength, 40) << text.toStdString();
    EXPECT_FALSE(Form2().isVisible()) << text.toStdString();
    // Asked in each pass, so a message box that did not come up is put down to the text that
    // should have caused it.
    script_.VerifyDone();
  }
}

TEST_F(OptionsForm, TheCloseBoxStoresNothingAndEscapeDoesNothing) {
  ShowForm();
  Form2().dlug->setText(QStringLiteral("99"));
  QTest::keyClick(Form2().dlug, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(Form2().isVisible()) << "Escape closed the form";
  Form2().close();
  QApplication::processEvents();
  EXPECT_FALSE(Form2().isVisible());
  // The 99 was only in the edit. Closing drops it, and the next showing fills the edit from the
  // settings again.
  EXPECT_EQ(settings_.LineLength, 32);
  ShowForm();
  EXPECT_EQ(Form2().dlug->text(), QStringLiteral("32"));
  Form2().Button1->click();  // "&Zastosuj" clicked, as Enter
  // The button applies what the edit shows, the unchanged 32, and closes the form as Enter does.
  EXPECT_EQ(settings_.LineLength, 32);
  EXPECT_FALSE(Form2().isVisible());
}

}  // namespace
}  // namespace vexil::testing
