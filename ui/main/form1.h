// The main window: the address, hex and text columns, the menu, the status bar and the wait panel,
// and the handlers of every menu command. The implementation is split by concern:
//   form1.cpp           controls, start-up and end
//   menu.cpp            the main menu and its shortcuts
//   view_model.h        what the view shows, without Qt: page, cursor, selection, mark's cell
//   view.cpp            the refresh from the view model, the page's texts, the painters, the mark
//   hex_grid.h          the hex grid, whose keys and selection go to the view model
//   digit_runs.h        hex digits drawn as glyph runs
//   file_commands.cpp   opening, closing and saving ROM files, recent files, caption, wait panel
//   table_commands.cpp  opening, closing and saving the character table
//   table_editor_command.cpp  the table editor
//   cursor_keys.cpp     the cursor, the keys on the hex grid, selecting, JumpTo
//   clipboard.cpp       copy and paste
//   edit_commands.cpp   text entry and the hex edit dialog
//   search_commands.cpp pattern, relative and pointer search, going to an address
//   bookmarks.cpp       the bookmark submenu and its commands
//   table_tools.cpp     adding a table entry from the selected bytes
//   dump_commands.cpp   the dump marks, dumping to a text file and inserting from one
//   tool_commands.cpp   the emulators and their settings, the about box, the line-length option
//   settings_commands.cpp  reading and writing the settings file
//   command_line.cpp    the file named on the program's command line
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/edit_history.h"
#include "tools/dump.h"
#include "ui/main/digit_runs.h"
#include "ui/main/hex_stamps.h"
#include "ui/main/shaped_texts.h"
#include "ui/main/view_model.h"
#include "widgets/interaction.h"
#include "widgets/process_launcher.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QScrollBar;
class QShortcut;

namespace vexil {

class ApplicationWindow;
class RDialog;
class RomImage;
class SearchState;
struct Settings;
class StringGrid;
class TableCodec;
class TDEdit;
class TFDialog;
class TFText;
class TfmETable;
class TForm2;
struct Tab;
struct CellState;

// The five forms created after the main window, which its commands open.
struct Forms {
  TFDialog* FDialog = nullptr;
  TfmETable* fmETable = nullptr;
  TDEdit* DEdit = nullptr;
  TFText* FText = nullptr;
  TForm2* Form2 = nullptr;
  // The dialogs built from templates, and the application's own window that owns them.
  RDialog* ResourceDialogs = nullptr;
  ApplicationWindow* Application = nullptr;
};

inline constexpr int kRecentItems = 5;
inline constexpr int kTextRows = 60;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The settings are read from `settingsFile` while the window is created and written to it when
  // it closes; with no path (the tests' windows) no settings file is used.
  // Every change to the image's bytes is written through `history`, which holds the image.
  TForm1(EditHistory& history, Tab& tab, TableCodec& codec, SearchState& search, Settings& settings,
         Interaction& interaction, std::filesystem::path settingsFile = {},
         QWidget* parent = nullptr);
  ~TForm1() override;

  // --- queries ---------------------------------------------------------------------------
  bool FileOpen() const { return fileOpen_; }
  bool RomFreed() const { return romFreed_; }
  bool TableLoaded() const { return tableLoaded_; }
  const QString& RomFileName() const { return romFileName_; }
  // What the view shows: the page, the cursor, the selection and the mark's cell.
  const ViewModel& Model() const { return model_; }
  // Digits of the addresses: those of the image's size.
  int AddressDigits() const { return addressDigits_; }
  // The red mark's frame in TEXT, outermost pixels: left, top, right and bottom (exclusive), in
  // the coordinates of TEXT's visible area; none while nothing is open.
  const std::optional<std::array<int, 4>>& MarkRect() const { return markRect_; }
  // The text column's layouts, and whether the pages beside the one on view are still being laid
  // out.
  const ShapedTexts& TextLayouts() const { return textRuns_; }
  bool ReadingAhead() const { return readAhead_.isActive(); }
  QString StatusText(int panel) const;
  QString RecentPath(int index) const { return recentPaths_.at(static_cast<std::size_t>(index)); }
  int RecentSlot() const { return recentSlot_; }
  FileDialog& OpenD() { return openD_; }
  FileDialog& SaveD() { return saveD_; }
  const std::string& CopyBuffer() const { return copyBuffer_; }
  std::uint32_t LastJumpOffset() const { return lastJumpOffset_; }
  // The emulator started last; 0 before the first start and after a start that failed.
  ProcessHandle EmulatorProcess() const { return emulatorProcess_; }
  // The cursor's offset in the image: (first row + cursor line) x 16 + cursor column.
  std::uint64_t CursorOffset() const { return model_.CursorOffset(); }

  // The forms exist only after the main window; the program hands them over once they do.
  void SetForms(const Forms& forms);
  // What starts and ends the emulators; it must outlive the window's use of it.
  void SetProcessLauncher(ProcessLauncher& launcher) { launcher_ = &launcher; }

  StringGrid* ADRES = nullptr;
  StringGrid* HEX = nullptr;
  StringGrid* TEXT = nullptr;
  QScrollBar* Scroll = nullptr;
  QFrame* LeftPanel = nullptr;
  QLabel* WaitMessage = nullptr;

  // --- start and end ---------------------------------------------------------------------
  void FormCreate();
  void FormClose();
  const std::filesystem::path& SettingsFile() const { return settingsFile_; }
  // Reads the settings file into the window, the settings and the recent items; writes them back.
  void LoadSettings();
  void SaveSettings();

  // --- file commands ---------------------------------------------------------------------
  void Button1Click();
  void OpenRom(const QString& path);
  void LF1Click(int item);
  void AddRecent(const QString& path);
  void Button2Click();
  void Zapisz1Click();
  void ZapiszJako1Click();
  void Wyjcie1Click();
  void SetCaption(bool withFiles);
  bool TableBesideExists(const QString& path) const;
  void WaitMessageExit();
  // The file named first in `arguments` (the program's own name before it), opened as
  // "Otwóż..." opens it, or as "Otwóż tablice..." when its extension is ".tbl" in any case.
  void OpenCommandLine(const QStringList& arguments);

  // --- view ------------------------------------------------------------------------------
  void SetFileOpenState(bool open);
  // Updates the widgets from what the view model says changed: the one way the page, the cursor,
  // the selection and the mark reach the screen.
  void Refresh();
  // The bytes or the table changed under the page: it is drawn again, the mark with it.
  void RefillPage();
  void ScrollChange();
  void FormResize();
  // The hex cell's text: the byte's two digits, empty past the image's end or with nothing open.
  QString HexCellText(int col, int row) const;
  // The cursor line's bytes from firstCol up to endCol as hex digits, as the hex cells show them.
  std::string RowHexText(int firstCol, int endCol) const;

  // --- cursor, keys and selection --------------------------------------------------------
  bool HEXSelectCell(int col, int row);
  // A key on the hex grid: the page and the cursor move through the view model.
  void HEXKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The grid's selection after the mouse or the wheel changed it.
  void HEXSelectionChanged(QPoint anchor, QPoint current);
  void ZaznaczWszystkotCtrlA1Click();
  // Scrolls `offset`'s row to the page's first line as far as the scroll bar goes, and puts the
  // cursor on the offset and selects `length` bytes from it (at least 1) in the line that shows
  // its row; "Poz:" and the address highlight follow. An offset at or past the image's end
  // changes nothing.
  void JumpTo(std::uint32_t offset, std::uint8_t length);

  // --- clipboard ---------------------------------------------------------------------------
  void KopiujtCtrlC1Click();
  void KopiujjakoText1Click();
  void Wklej1Click();
  // "&Cofnij" and "&Ponów": the last change to the image undone or redone, its bytes shown.
  void CofnijtCtrlZ1Click();
  void PonowtCtrlY1Click();

  // --- editing -----------------------------------------------------------------------------
  void HEXKeyPress(const QString& text);
  void EdytujHex1Click();

  // --- table commands --------------------------------------------------------------------
  void OtwTablice1Click();
  // "Otwóż tablice..." after its dialog: `file` becomes the table in use.
  void OpenTable(const std::filesystem::path& file);
  void CloseTable1Click();
  void SaveTable1Click();
  // The built-in table, with its effect on the text column and the status bar.
  void UseAsciiTable();

  // --- search commands -------------------------------------------------------------------
  void ZnajdtAltF1Click();
  void ZnajdZnw1Click();
  void RelatyvneSzukanie1Click();
  void ZnajdNastpne1Click();
  void ZnajdPoprzednie1Click();
  void ZnajdzPointer1Click();
  void Goto1Click();
  void GotoZnw1Click();
  // The relative search's provisional alphabet, from the letter bases of its first hit.
  void BuildAlphabetTable();

  // --- handlers whose commands come with their features ----------------------------------
  void WstawtCtrlIns1Click();
  void PreferencjetAltEnter1Click();
  void EditTable1Click();
  void EmulateRom1Click();
  void EmulateReset1Click();
  void Options1Click();
  void O1Click();

  // --- dump and insert ---------------------------------------------------------------------
  const DumpMarks& Marks() const { return dumpMarks_; }
  void AdresStartu1Click();
  void AdresKoca1Click();
  void Zrzucaj1Click();
  void Wklejzpliku1Click();

  // --- bookmarks ---------------------------------------------------------------------------
  void AddBookMark1Click();
  void DeleteBokmark1Click();
  // Removes the bookmark items, keeping the submenu's own three.
  void ClearBookmarkMenu();
  // One item per bookmark in force, in slot order.
  void FillBookmarkMenu();
  // JumpTo the address its item holds, read by ParseAddress.
  void GoToBMarkClick(const QAction* item);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Paints the window now, the parts a closed dialog uncovered included, before a long command
  // holds the event loop: the window system reports those parts only through events.
  void PaintNow();

  // Shows the wait panel for the length of a command, and hides it and gives the window back its
  // input however the command ends.
  class WaitGuard {
   public:
    explicit WaitGuard(TForm1& form);
    ~WaitGuard();
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

   private:
    TForm1& form_;
  };

  // Disables the window for the length of a command, with the wait panel when asked, and gives
  // both back however the command ends.
  class CommandGuard {
   public:
    CommandGuard(TForm1& form, bool wait);
    ~CommandGuard();
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

   private:
    TForm1& form_;
  };

  void CreateControls();
  void CreateMenu();
  void LayOutColumns();
  // Binds a menu item to a handler; the handler runs under the standard error box.
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                   void (TForm1::*handler)());
  void Guarded(const std::function<void()>& handler);
  void SetStatus(int panel, const QString& text);
  // Recent item `index` (0 to 4) holds `path` and shows its file name.
  void SetRecentItem(int index, const QString& path);
  void SetRecentItem(int index, const std::filesystem::path& path);
  int PageRows() const;
  // The page's texts from the image and the table: addresses and decoded rows.
  void FillPage();
  // The decoded text of each line of the page whose first line shows `top` that holds bytes.
  std::vector<QString> DecodePage(int top);
  // While the window waits for keys, the pages before and after the one on view are laid out, a
  // few rows at a time, so that a Page Down or a step finds its new rows ready.
  void StartReadAhead();
  void ReadAheadStep();
  // The red mark's frame around the cursor byte's text, from the decoded row.
  void PlaceMark();
  // The undo and redo items enabled as the history allows.
  void UpdateHistoryItems();
  // After an undo or a redo: the view on its bytes, selected, and panel 0 saying what was done.
  void ShowHistoryStep(const std::optional<EditHistory::Shown>& shown, const QString& done);
  // The image row's bytes from firstCol up to endCol (as far as the image goes) as hex digits.
  std::string ImageRowHexText(int row, int firstCol, int endCol) const;
  // Those bytes decoded alone, as the mark measures the cells up to the cursor and its own.
  QString MarkText(int row, int firstCol, int endCol);
  // Draws the cells firstCol to lastCol of a hex row.
  void DrawHexRow(int row, int firstCol, int lastCol, const QRect& rowRect, QPainter& painter);
  void DrawAddressRow(int row, QPainter& painter);
  // The advance of a text in TEXT's font, from the layouts the text column draws.
  int TextWidth(const QString& text);
  void DrawTextRow(int row, QPainter& painter);
  void HighlightAddressRow(int row);
  // "Poz: " and the offset in panel 0.
  void ShowPosition(std::uint64_t offset);
  // A refusal in the "Błąd!" box: a command that cannot do what was asked says why.
  void ShowRefusal(const QString& text);
  void ReportLinesLeftOut(std::size_t lines);
  void LoadTableFile(const std::filesystem::path& file);
  // The offset of the page's second line, where a find-next starts once the view has moved.
  std::uint32_t SecondRowOffset() const;
  // Where a find-next starts: one byte past the hit a search last showed while neither the page
  // nor the cursor has moved since, else the second line.
  std::uint32_t FindNextStart() const;
  // FindPattern from `start` (SearchStart only for the call), then JumpTo the hit; a text the
  // table cannot encode is refused in the "Błąd!" box instead.
  void FindFrom(std::uint32_t start, std::string_view text, bool hexMode);
  void StepRelativeHit(bool forward);

  EditHistory& history_;
  RomImage& rom_;
  Tab& tab_;
  TableCodec& codec_;
  SearchState& search_;
  Settings& settings_;
  Interaction& interaction_;
  std::filesystem::path settingsFile_;

  bool fileOpen_ = false;
  bool romFreed_ = false;
  bool tableLoaded_ = false;
  QString romFileName_;
  ViewModel model_;
  int addressDigits_ = 0;
  // Text colours of the hex cells: navy in even columns, blue in odd ones.
  std::array<QColor, 2> hexTextColors_;
  // The page's texts as drawn: the address and the decoded text of each line.
  std::vector<QString> addressTexts_;
  std::vector<QString> pageTexts_;
  std::optional<std::array<int, 4>> markRect_;
  DigitRuns hexRuns_;
  HexStamps hexStamps_;
  ShapedTexts textRuns_;
  QTimer readAhead_;
  // Where a key would take the view, still to lay out, the one to take next last: the first row of
  // a page that is not the one on view, and the mark's cell.
  struct ReadAhead {
    std::optional<int> top;
    int markRow = 0;
    int markCol = 0;
  };
  std::vector<ReadAhead> readAheadLandings_;
  std::vector<QString> readAheadTexts_;
  DigitRuns addressRuns_;
  Forms forms_;
  std::string copyBuffer_;  // copied bytes as two-digit hex texts, as the hex cells show them
  std::uint32_t lastJumpOffset_ = 0;
  // The hit a search last showed and the view it left; forgotten when the view moves.
  struct ShownHit {
    std::uint32_t offset = 0;
    int position = 0;
    PageCell cursor;
  };
  std::optional<ShownHit> shownHit_;
  DumpMarks dumpMarks_;
  ProcessLauncher* launcher_ = nullptr;
  ProcessHandle emulatorProcess_ = 0;

  FileDialog openD_;
  FileDialog saveD_;
  std::array<QString, kRecentItems> recentPaths_;
  // The same paths as bytes, so that one the settings file gave goes back to it unchanged.
  std::array<std::filesystem::path, kRecentItems> recentFiles_;
  std::array<QAction*, kRecentItems> recentItems_{};
  // One byte, as in the settings file: past 255 it comes round to 0.
  std::uint8_t recentSlot_ = 1;
  QMenu* bookmarkMenu_ = nullptr;
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
  std::vector<QShortcut*> undoKeepers_;
  std::vector<QShortcut*> redoKeepers_;
  std::array<QLabel*, 4> panels_{};
};

// A native path for a file name the user chose, and back.
std::filesystem::path NativePath(const QString& path);
QString FromNativePath(const std::filesystem::path& path);
// The file-name part of a path, without its folder.
QString FileNamePart(const QString& path);
// Uppercase hexadecimal with at least `minDigits` digits.
QString HexQString(std::uint64_t value, int minDigits);

}  // namespace vexil
