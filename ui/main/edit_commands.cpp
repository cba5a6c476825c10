// Changing bytes: typing on the hex grid opens the text entry strip, "Hex'a..." the dialog that
// edits 16 bytes; "&Cofnij" and "&Ponów" take the last change back and forth.

#include <QShortcut>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/forms/uedit.h"
#include "ui/forms/upisz.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/string_grid.h"
#include "widgets/table_text.h"

namespace vexil {

void TForm1::HEXKeyPress(const QString& text) {
  // A character the table's encoding cannot hold could never be encoded: it is dropped.
  const std::string typed = ToTableText(text, tab_.Encoding);
  if (typed.empty() || typed == std::string(1, '\0')) return;
  TFText& strip = *forms_.FText;

  const CellRect selection = model_.Selection();
  const bool wide = selection.left != selection.right;
  if (wide) {
    // The selection's text is edited instead of the typed character.
    KopiujtCtrlC1Click();
    codec_.Sync(tab_);
    strip.Pisz->setText(FromTableText(DecodeHex(codec_, copyBuffer_, fileOpen_), tab_.Encoding));
    copyBuffer_.clear();
  }
  strip.Pisz->SetAutoSelect(false);
  if (!wide) strip.Pisz->setText(FromTableText(typed, tab_.Encoding));
  strip.Pisz->setCursorPosition(static_cast<int>(strip.Pisz->text().size()));

  strip.ShowTextEdit(static_cast<std::uint32_t>(CursorOffset()));

  // The bytes changed under the page: it is drawn again with the cursor past the text.
  model_.AfterWrite(static_cast<int>(strip.WrittenCount()));
  Refresh();
}

void TForm1::CofnijtCtrlZ1Click() {
  ShowHistoryStep(history_.Undo(), QStringLiteral("Cofnięto: "));
}

void TForm1::PonowtCtrlY1Click() {
  ShowHistoryStep(history_.Redo(), QStringLiteral("Ponowiono: "));
}

void TForm1::ShowHistoryStep(const std::optional<EditHistory::Shown>& shown, const QString& done) {
  if (!shown) return;
  model_.ShowBytes(shown->offset, shown->length);
  RefillPage();
  SetStatus(0, done + QString::fromStdString(shown->name));
}

void TForm1::UpdateHistoryItems() {
  undoItem_->setEnabled(history_.CanUndo());
  redoItem_->setEnabled(history_.CanRedo());
  for (QShortcut* keeper : undoKeepers_) keeper->setEnabled(!undoItem_->isEnabled());
  for (QShortcut* keeper : redoKeepers_) keeper->setEnabled(!redoItem_->isEnabled());
}

void TForm1::EdytujHex1Click() {
  forms_.DEdit->ShowHexEdit(static_cast<std::uint32_t>(CursorOffset()));
  // Applied or cancelled, the page is drawn again.
  RefillPage();
}

}  // namespace vexil
