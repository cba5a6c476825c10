// Opening, closing and saving the character table.
#include <QFileInfo>

#include <string>

#include "platform/files.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tools/messages.h"
#include "ui/main/form1.h"

namespace vexil {

void TForm1::LoadTableFile(const std::filesystem::path& file) {
  ReportLinesLeftOut(LoadTable(tab_, file).LinesLeftOut);
}

void TForm1::ReportLinesLeftOut(std::size_t lines) {
  if (lines == 0) return;
  interaction_.ShowMessage(
      QString::fromUtf8(Format(kLinesLeftOutText.Polish, {std::to_string(lines)})));
}

void TForm1::UseAsciiTable() {
  vexil::UseAsciiTable(tab_);
  RefillPage();
  tableLoaded_ = false;
  SetStatus(3, QStringLiteral("ASCI"));
}

void TForm1::OtwTablice1Click() {
  openD_.SetFilterIndex(1);
  if (!openD_.Execute(interaction_)) return;
  // A table chosen as "X.TBL" is that file: on a file system that tells case apart, forcing the
  // extension to ".tbl" would name another file or none.
  const std::filesystem::path chosen = NativePath(openD_.FileName());
  const bool tableExtension =
      QFileInfo(openD_.FileName()).suffix().compare(QStringLiteral("tbl"), Qt::CaseInsensitive) ==
      0;
  OpenTable(tableExtension ? chosen : ChangeFileExt(chosen, ".tbl"));
}

void TForm1::OpenTable(const std::filesystem::path& file) {
  // A file that cannot be read raises before anything changes: the table in use, its name, the
  // caption and the bookmark menu all stay, so a later save cannot write it into the failed file.
  LoadTableFile(file);
  ClearBookmarkMenu();
  tab_.TableFile = file.string();
  tableLoaded_ = true;
  FillBookmarkMenu();
  SetCaption(true);
  SetStatus(3, QStringLiteral("TABLICA"));
  RefillPage();
}

void TForm1::CloseTable1Click() {
  if (!tableLoaded_) return;
  ClearBookmarkMenu();
  UseAsciiTable();
  SetCaption(true);
}

void TForm1::SaveTable1Click() {
  if (tab_.TableFile.empty()) {
    // Without a ROM name there is no folder or base name for the table.
    if (romFileName_.isEmpty()) return;
    tab_.TableFile = ChangeFileExt(NativePath(romFileName_), ".tbl").string();
    // A table no file gave is written as UTF-8, which holds every character it may come to hold.
    ConvertTableToUtf8(tab_);
  }
  tableLoaded_ = true;
  SaveTable(tab_, tab_.TableFile);
}

}  // namespace vexil
