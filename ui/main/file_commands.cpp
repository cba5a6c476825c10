// Opening, closing and saving ROM files; the recent files, the caption and the wait panel.
#include <QLabel>
#include <QScrollBar>

#include "platform/files.h"
#include "rom/rom_image.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tools/messages.h"
#include "ui/main/form1.h"
#include "widgets/string_grid.h"

namespace vexil {

void TForm1::Button1Click() {
  if (!openD_.Execute(interaction_)) return;
  const QString path = openD_.FileName();
  // An exception from OpenRom skips AddRecent, so a file that could not be read is not listed.
  OpenRom(path);
  AddRecent(path);
}

void TForm1::OpenRom(const QString& path) {
  WaitGuard wait(*this);
  // The page must not show bytes that are no longer held.
  model_.Close();
  Refresh();
  history_.Clear();
  if (!romFreed_) rom_.FreeRom();
  romFreed_ = true;
  try {
    if (!rom_.LoadRom(NativePath(path))) {
      // Nothing is held any more: the window goes back to showing no file.
      Button2Click();
      ShowRefusal(QString::fromUtf8(kRomTooLargeText.Polish));
      return;
    }
    romFreed_ = false;
    romFileName_ = path;
    ClearBookmarkMenu();
    const std::filesystem::path tablePath = TableBesideRom(NativePath(path));
    if (TableBesideExists(path)) {
      LoadTableFile(tablePath);
      tab_.TableFile = tablePath.string();
      tableLoaded_ = true;
      SetStatus(3, QStringLiteral("TABLICA"));
      FillBookmarkMenu();
    } else {
      UseAsciiTable();
    }
  } catch (...) {
    // A file that could not be read leaves no half-open view behind.
    Button2Click();
    throw;
  }
  SetFileOpenState(true);
  SetCaption(true);
  SetStatus(0, QStringLiteral("Plik Otwarty"));
}

void TForm1::LF1Click(int item) {
  const QString& path = recentPaths_.at(static_cast<std::size_t>(item));
  if (!path.isEmpty()) OpenRom(path);
}

void TForm1::AddRecent(const QString& path) {
  // recentSlot_ counts from 1 and the items from 0: slot 3 fills item 2 and becomes 4. A slot that
  // has reached 6 starts again at 1 and overwrites item 0.
  if (recentSlot_ == 6) recentSlot_ = 1;
  if (recentSlot_ >= 1 && recentSlot_ <= kRecentItems) {
    SetRecentItem(recentSlot_ - 1, path);
  }
  ++recentSlot_;
}

void TForm1::Button2Click() {
  fileOpen_ = false;
  tableLoaded_ = false;
  history_.Clear();
  if (!romFreed_) rom_.FreeRom();
  romFreed_ = true;
  ClearBookmarkMenu();
  SetCaption(true);
  Scroll->setEnabled(false);
  model_.Close();
  Refresh();
}

void TForm1::Zapisz1Click() {
  if (romFileName_.isEmpty()) {
    // ZapiszJako1Click stores the chosen name before it calls back here, which ends the round
    // between the two.
    ZapiszJako1Click();
    return;
  }
  // With no image held there is nothing to write, and an empty file must not replace the ROM.
  if (!fileOpen_) return;
  rom_.SaveRom(NativePath(romFileName_));
  SetStatus(0, QStringLiteral("Plik Zapisany"));
}

void TForm1::ZapiszJako1Click() {
  if (!saveD_.Execute(interaction_)) return;
  // Tested before the name is taken, so with nothing open romFileName_ keeps its value.
  if (!fileOpen_) return;
  romFileName_ = saveD_.FileName();
  Zapisz1Click();
  SetCaption(true);
}

void TForm1::Wyjcie1Click() {
  close();
}

void TForm1::SetCaption(bool withFiles) {
  if (!withFiles) {
    setWindowTitle(QStringLiteral("ar"));
    return;
  }
  const QString table =
      tab_.TableFile.empty() ? QString() : FileNamePart(FromNativePath(tab_.TableFile));
  // Both names go in through one arg() call, so a "%2" inside the ROM's name is not replaced by
  // the table's.
  setWindowTitle(QStringLiteral("ar - [ %1 ] -> %2").arg(FileNamePart(romFileName_), table));
}

bool TForm1::TableBesideExists(const QString& path) const {
  return FileExists(TableBesideRom(NativePath(path)));
}

void TForm1::WaitMessageExit() {
  const QRect outer = frameGeometry();
  // 92 is half the panel's width of 185, while 40 is nearly its whole height of 41, which puts it
  // a little above the middle: a 578 by 374 frame gives (197, 147).
  WaitMessage->move(outer.width() / 2 - 92, outer.height() / 2 - 40);
  WaitMessage->raise();
  WaitMessage->show();
}

}  // namespace vexil
