// A fresh main window over fresh state for every test, shown headless, with files in a folder of
// its own and the dialogs answered by the script.
#pragma once

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "settings/settings.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tests/widgets/support/qt_print.h"
#include "tests/widgets/support/scripted_interaction.h"
#include "ui/forms/udialog.h"
#include "ui/forms/uedit.h"
#include "ui/forms/uedit_table.h"
#include "ui/forms/uopcje.h"
#include "ui/forms/upisz.h"
#include "ui/main/form1.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/application_window.h"
#include "widgets/string_grid.h"

namespace vexil::testing {

// Builds a complete main window with its secondary forms for each test and offers helpers to make
// files, open images and read the grids. The state objects are members declared before the forms,
// so they exist when SetUp passes them in and outlive the forms afterwards. Tests queue dialog
// answers in the script and then trigger menu items by name, and TearDown checks that no queued
// answer is left. The image reaches the window through the edit history, which lets a test change
// or inspect the same bytes directly through rom_.
class Form1Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    form_ = std::make_unique<TForm1>(history_, tab_, codec_, search_, settings_, script_,
                                     settingsFile_);
    // Created after the main window because it is passed to these forms as their parent.
    fDialog_ = std::make_unique<TFDialog>(script_, form_.get());
    fmETable_ = std::make_unique<TfmETable>(tab_, script_, form_.get());
    dEdit_ = std::make_unique<TDEdit>(history_, script_, form_.get());
    fText_ = std::make_unique<TFText>(history_, tab_, settings_, script_, form_.get());
    form2_ = std::make_unique<TForm2>(settings_, script_, form_.get());
    application_ = std::make_unique<ApplicationWindow>();
    application_->SetMainWindow(form_.get());
    rDialog_ = std::make_unique<RDialog>(tab_, script_);
    form_->SetForms({fDialog_.get(), fmETable_.get(), dEdit_.get(), fText_.get(), form2_.get(),
                     rDialog_.get(), application_.get()});
    form_->show();
    // Qt delivers shortcuts only to the active window, and tests send keys such as Ctrl+Alt+S.
    QApplication::setActiveWindow(form_.get());
    // Waits until the window is really shown, since the number of visible rows depends on its
    // laid-out size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    QApplication::processEvents();
  }

  // GoogleTest calls this even when an ASSERT in SetUp stopped early; resetting a pointer that was
  // never filled does nothing.
  void TearDown() override {
    // The forms first: the main window would delete its children itself.
    rDialog_.reset();
    application_.reset();
    form2_.reset();
    fText_.reset();
    dEdit_.reset();
    fmETable_.reset();
    fDialog_.reset();
    form_.reset();
    // Comes last, so that anything the forms do while closing is over before the script is
    // checked.
    script_.VerifyDone();
  }

  TForm1& Form() { return *form_; }
  TFText& FText() { return *fText_; }
  TDEdit& DEdit() { return *dEdit_; }
  StringGrid& Hex() { return *form_->HEX; }
  StringGrid& Adres() { return *form_->ADRES; }
  StringGrid& Text() { return *form_->TEXT; }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  static std::vector<std::uint8_t> Letters(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The alphabet repeats every 26 bytes while a row has 16, so neighbouring rows differ: row 0
    // starts with A, row 1 with Q, row 2 with G.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
    return bytes;
  }

  QString WriteFile(const QString& name, const std::string& content) {
    const QString path = Path(name);
    // Binary mode keeps the line breaks and image bytes exactly as given. The stream closes on
    // return, so the content is on disk before the caller uses the path.
    std::ofstream out(NativePath(path), std::ios::binary);
    out << content;
    return path;
  }

  QString WriteRom(const QString& name, const std::vector<std::uint8_t>& bytes) {
    return WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  static std::string ReadAll(const QString& path) {
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  QAction* Item(const char* name) {
    auto* item = form_->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
  }

  // "&Otwóż..." with the dialog answering `path`.
  void Open(const QString& path) {
    // Queued before the trigger, because the dialog is asked for and answered inside it.
    script_.ExpectOpenFile(path);
    TriggerOpen();
  }
  // "&Otwóż..." with the dialog and what follows it scripted by the test.
  void TriggerOpen() {
    Item("OtwtCtrlO1")->trigger();
    QApplication::processEvents();
  }

  // Depends on the window's height, so a test that resizes the window has to ask again.
  int PageRows() const { return form_->TEXT->VisibleRowCount(); }

  // The hex cells of a line joined, as the grid shows them.
  QString HexRow(int row) {
    QString text;
    for (int c = 0; c < 16; ++c) text += Hex().Cell(c, row);
    return text;
  }

  static QString HexOf(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end) {
    QString text;
    // Stops at the end of the bytes, so a partial last row gives a shorter text. Each byte takes
    // two digits: 0Ah becomes "0A".
    for (std::size_t i = begin; i < end && i < bytes.size(); ++i) {
      text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
  }

  QTemporaryDir dir_;
  std::filesystem::path settingsFile_;  // none unless a test sets one before SetUp
  RomImage rom_;
  // Bound to rom_, which must therefore stay declared before it.
  EditHistory history_{rom_};
  Tab tab_;
  TableCodec codec_;
  SearchState search_;
  Settings settings_;
  ScriptedInteraction script_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TFDialog> fDialog_;
  std::unique_ptr<TfmETable> fmETable_;
  std::unique_ptr<TDEdit> dEdit_;
  std::unique_ptr<TFText> fText_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<ApplicationWindow> application_;
  std::unique_ptr<RDialog> rDialog_;
};

}  // namespace vexil::testing
