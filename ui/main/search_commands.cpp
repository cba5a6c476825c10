// The "Szukanie" menu: pattern search and its find-next, the relative search and its steps, the
// pointer search, and going to an address. The scans are the core's; these handlers ask, call
// them and show the hit.
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

#include "rom/address.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "table/tab.h"
#include "tools/messages.h"
#include "ui/forms/udialog.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/cp1250.h"

namespace vexil {

namespace {

std::uint8_t SelectionLength(std::string_view text, bool hexMode, TextEncoding encoding) {
  return static_cast<std::uint8_t>(
      std::min<std::uint32_t>(FindSelectionLength(text, hexMode, encoding), 255));
}

}  // namespace

TForm1::CommandGuard::CommandGuard(TForm1& form, bool wait) : form_(form) {
  form_.setEnabled(false);
  if (!wait) return;
  form_.WaitMessageExit();
  form_.PaintNow();
}

TForm1::CommandGuard::~CommandGuard() {
  form_.WaitMessage->hide();
  form_.setEnabled(true);
}

std::uint32_t TForm1::SecondRowOffset() const {
  return static_cast<std::uint32_t>(PageLayout::Offset(model_.TopRow(), 1, 0));
}

std::uint32_t TForm1::FindNextStart() const {
  // The page and the cursor are where the hit left them, the text entry's moves included.
  if (shownHit_ && shownHit_->position == model_.TopRow() && shownHit_->cursor == model_.Cursor()) {
    return shownHit_->offset + 1;
  }
  return SecondRowOffset();
}

void TForm1::FindFrom(std::uint32_t start, std::string_view text, bool hexMode) {
  search_.SearchStart = start;
  const std::uint32_t hit = search_.FindPattern(rom_, tab_, text, hexMode);
  search_.SearchStart = 0;
  // Nothing found: the view, and where the next find-next starts, stay as they were. A text with
  // a character the table lacks was not searched at all (it would match other bytes): say which.
  if (hit >= rom_.RomSize()) {
    if (hexMode) return;
    if (const std::optional<std::string> missing = UncoveredCharacter(tab_, text)) {
      ShowRefusal(QString::fromUtf8(
          Format(kUncoveredCharacterText.Polish, {EncodedToUtf8(*missing, tab_.Encoding)})));
    }
    return;
  }
  JumpTo(hit, SelectionLength(text, hexMode, tab_.Encoding));
  shownHit_ = ShownHit{hit, model_.TopRow(), model_.Cursor()};
}

void TForm1::ZnajdtAltF1Click() {
  CommandGuard guard(*this, true);
  TFDialog& prompt = *forms_.FDialog;
  // The text is the table's: typed in its encoding, searched for through its entries.
  const int result = prompt.ShowPrompt(
      QStringLiteral("Szukanie"), search_.LastSearchTextIn(tab_.Encoding), QStringLiteral("Znajdź"),
      QStringLiteral("Znajdź Następny"), true, 0, false, tab_.Encoding);
  const std::string text = prompt.EnteredText();
  // "Znajdź" searches the whole image; the second button, or closing the prompt, goes on as F3
  // does.
  FindFrom(result == TFDialog::kResultFind ? 0 : FindNextStart(), text, prompt.HexChecked());
}

void TForm1::ZnajdZnw1Click() {
  if (search_.LastSearchText.empty()) return;
  // Another table may have come in since, in another encoding: the same characters are searched.
  const std::string text = search_.LastSearchTextIn(tab_.Encoding);
  FindFrom(FindNextStart(), text, forms_.FDialog->HexChecked());
}

void TForm1::BuildAlphabetTable() {
  WriteAlphabet(tab_, search_.LowerBase, search_.UpperBase);
}

void TForm1::RelatyvneSzukanie1Click() {
  CommandGuard guard(*this, true);
  TFDialog& prompt = *forms_.FDialog;
  if (prompt.ShowPrompt(QStringLiteral("Relatywne Szukanie"), {}, QStringLiteral("Znajdź"), {},
                        false, 0, false) != TFDialog::kResultFind) {
    return;
  }
  const std::string text = prompt.EnteredText();
  const std::uint32_t first = search_.RelativeSearch(rom_, text);
  search_.RelIndex = 0;
  const bool alphabet = !tableLoaded_ && search_.RelCount > 0;
  if (alphabet) {
    search_.FindLetterBase(rom_, text, first);
    BuildAlphabetTable();
  }
  if (search_.RelCount > 0) {
    JumpTo(first, static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255)));
    // The page on view may not have moved: its text is decoded again through the new alphabet.
    if (alphabet) RefillPage();
  }
  QString message;
  for (std::size_t k = 0; k < search_.RelCount; ++k) {
    message += QString::number(search_.RelResults[k]) + QStringLiteral("\r\n");
  }
  message += QString::number(search_.RelCount) + QStringLiteral(" Adresów");
  // The list keeps 31; the user learns how many more there are.
  if (search_.RelTotal > kMaxRelResults) {
    message +=
        QStringLiteral("\r\n") +
        QString::fromUtf8(Format(kRelativeTotalText.Polish, {std::to_string(search_.RelTotal)}));
  }
  SetStatus(2, QStringLiteral("Szukano 1/") + QString::number(search_.RelCount));
  interaction_.ShowMessage(message);
}

void TForm1::StepRelativeHit(bool forward) {
  const SearchState::Step step = search_.StepRelIndex(forward);
  SetStatus(2, FromCp1250(step.status));
  if (step.jump) JumpTo(step.offset, 0);
}

void TForm1::ZnajdNastpne1Click() {
  StepRelativeHit(true);
}

void TForm1::ZnajdPoprzednie1Click() {
  StepRelativeHit(false);
}

void TForm1::ZnajdzPointer1Click() {
  CommandGuard guard(*this, false);
  TFDialog& prompt = *forms_.FDialog;
  // The radio stays on hex afterwards, for the find prompt and F3 too.
  prompt.SetHexChecked(true);
  if (prompt.ShowPrompt(QStringLiteral("Szukanie Wskaźnika"),
                        PointerText(static_cast<std::uint32_t>(CursorOffset())),
                        QStringLiteral("Znajdź"), {}, false, 1, false) != TFDialog::kResultFind) {
    return;
  }
  // What the prompt holds is searched, the pointer as shown or as the user changed it.
  FindFrom(0, prompt.EnteredText(), true);
  prompt.hex->repaint();
}

void TForm1::Goto1Click() {
  CommandGuard guard(*this, false);
  TFDialog& prompt = *forms_.FDialog;
  if (prompt.ShowPrompt(QStringLiteral("Skocz do..."), std::to_string(lastJumpOffset_),
                        QStringLiteral("&OK"), {}, false, 1, false) != TFDialog::kResultFind) {
    return;
  }
  // A text that is no address raises the conversion error; the guard gives the window back first.
  JumpTo(static_cast<std::uint32_t>(ParseAddress(prompt.EnteredText())), 0);
}

void TForm1::GotoZnw1Click() {
  JumpTo(lastJumpOffset_, 0);
}

}  // namespace vexil
