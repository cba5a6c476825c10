// The "Zakładki" submenu: adding and deleting bookmarks, and one item per bookmark that jumps to
// its address.
#include <QAction>
#include <QMenu>

#include "platform/convert.h"
#include "rom/address.h"
#include "table/bookmarks.h"
#include "table/tab.h"
#include "ui/forms/udialog.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/table_text.h"

namespace vexil {

namespace {

// The submenu's own items ("Dodaj zakładkę", "Usuń zakładkę" and the separator) stay.
constexpr int kFixedBookmarkItems = 3;

}  // namespace

void TForm1::ClearBookmarkMenu() {
  const QList<QAction*> items = bookmarkMenu_->actions();
  for (qsizetype i = items.size() - 1; i >= kFixedBookmarkItems; --i) {
    bookmarkMenu_->removeAction(items[i]);
    delete items[i];
  }
}

void TForm1::FillBookmarkMenu() {
  for (std::size_t k = 0; k < tab_.Counts[4] && k < kBookmarkSlots; ++k) {
    QAction* item =
        bookmarkMenu_->addAction(FromTableText(BookmarkCaption(tab_, k), tab_.Encoding));
    // The hint holds the address text, as the file gave it.
    const std::string_view key = tab_.MarkKeys[k];
    item->setData(QByteArray(key.data(), static_cast<qsizetype>(key.size())));
    connect(item, &QAction::triggered, this,
            [this, item] { Guarded([this, item] { GoToBMarkClick(item); }); });
  }
}

void TForm1::GoToBMarkClick(const QAction* item) {
  const QByteArray key = item->data().toByteArray();
  // An address the file gave that is no number raises the conversion error; no jump is made.
  JumpTo(static_cast<std::uint32_t>(
             ParseAddress(std::string_view(key.constData(), static_cast<std::size_t>(key.size())))),
         0);
}

void TForm1::AddBookMark1Click() {
  if (tab_.Counts[4] >= kBookmarkSlots) {
    interaction_.ShowMessage(QStringLiteral("Najwyżej 20 zakładek."));
    return;
  }
  CommandGuard guard(*this, false);
  const std::string address = HexText(CursorOffset(), addressDigits_);
  TFDialog& prompt = *forms_.FDialog;
  if (prompt.ShowPrompt(QStringLiteral("Dodawanie zakładki do ") + QString::fromLatin1(address), {},
                        QStringLiteral("&OK"), {}, false, 0, true,
                        TextEncoding::Utf8) != TFDialog::kResultFind) {
    return;
  }
  ClearBookmarkMenu();
  // The name is stored in the table: a character Windows-1250 lacks makes the table UTF-8.
  AddBookmark(tab_, address + "h", TextForTable(tab_, prompt.EnteredText()));
  FillBookmarkMenu();
}

void TForm1::DeleteBokmark1Click() {
  if (tab_.Counts[4] == 0) return;
  CommandGuard guard(*this, false);
  TFDialog& prompt = *forms_.FDialog;
  if (prompt.ShowPrompt(QStringLiteral("Usuwanie zakładki !Numery od 0"), {}, QStringLiteral("&OK"),
                        {}, false, 0, false) != TFDialog::kResultFind) {
    return;
  }
  // Counted as a byte: 300 is 44, -1 is 255. A text that is no number raises the conversion error
  // before anything changes, and the guard gives the window back.
  const auto number = static_cast<std::uint8_t>(StrToInt(prompt.EnteredText()));
  DeleteBookmark(tab_, number);
  ClearBookmarkMenu();
  FillBookmarkMenu();
}

}  // namespace vexil
