// "&Zrzut do pliku" and "Wstaw z pliku...": the two marks of the dump range, the dump to a text
// file and the insert of such a file's first text line. The reading and writing are the core's.
#include <QLabel>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "tools/dump.h"
#include "tools/insert.h"
#include "tools/messages.h"
#include "ui/main/form1.h"

namespace vexil {

void TForm1::ShowRefusal(const QString& text) {
  MessageRequest refusal;
  refusal.text = text;
  refusal.caption = QStringLiteral("Błąd!");
  refusal.buttons = QMessageBox::Ok;
  interaction_.ShowMessageBox(refusal);
}

void TForm1::AdresStartu1Click() {
  const std::int64_t row = std::int64_t{model_.TopRow()} + model_.Cursor().line;
  dumpMarks_.SetStartRow(row);
  SetStatus(2, QStringLiteral("Pobrał Adres Startu"));
  SetStatus(0, HexQString(static_cast<std::uint64_t>(dumpMarks_.DumpStart), addressDigits_));
}

void TForm1::AdresKoca1Click() {
  const std::int64_t row = std::int64_t{model_.TopRow()} + model_.Cursor().line;
  dumpMarks_.SetEndRow(row);
  SetStatus(2, QStringLiteral("Pobrał Adres Końca"));
  SetStatus(0, HexQString(static_cast<std::uint64_t>(dumpMarks_.DumpEnd), addressDigits_));
}

void TForm1::Zrzucaj1Click() {
  // With nothing open there is nothing to dump, and nothing is claimed.
  if (!fileOpen_) return;
  WaitGuard wait(*this);
  if (!dumpMarks_.BothSet()) return;
  // Refused before a file is asked for: an empty image, an end before the start, a start past
  // the end (a mark left from a larger image).
  const DumpResult check = CheckDumpRange(rom_.RomSize(), dumpMarks_.Start(), dumpMarks_.End());
  if (check != DumpResult::Written) {
    ShowRefusal(QString::fromUtf8(DumpRefusalText(check).Polish));
    return;
  }
  if (!saveD_.Execute(interaction_)) return;
  PaintNow();
  const std::filesystem::path fileName = NativePath(saveD_.FileName());
  const TDumpThread job({dumpMarks_, fileName, rom_, tab_, codec_});
  if (job.Result() != DumpResult::Written) return;
  SetStatus(0, QStringLiteral("Plik Zrzucony"));
  SetStatus(2, QString());
  dumpMarks_.Clear();
}

void TForm1::Wklejzpliku1Click() {
  if (!fileOpen_) return;
  openD_.SetFileName(QString());
  WaitGuard wait(*this);
  if (!openD_.Execute(interaction_)) return;
  PaintNow();
  const InsertPlan plan =
      InsertFromFile(NativePath(openD_.FileName()), tab_, history_, "Wstaw z pliku");
  if (plan.result == InsertResult::NoImage) return;
  if (plan.result != InsertResult::Written) {
    ShowRefusal(QString::fromUtf8(InsertRefusal(plan, Language::Polish)));
    return;
  }
  // The page must show the bytes now in the image: copying, and text entry over a selection,
  // take their bytes from the page's cells.
  RefillPage();
  SetStatus(0, QStringLiteral("Plik Wklejony"));
  SetStatus(2, QString());
  dumpMarks_.Clear();
}

}  // namespace vexil
