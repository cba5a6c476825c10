// The main menu. Every item carries its design name as objectName; items without a handler are
// shown and do nothing, their shortcuts included.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "ui/main/form1.h"

namespace vexil {

namespace {

// Both a bare key and a key joined to modifiers with | convert to QKeyCombination, so
// Keys(Qt::Key_F3) and Keys(Qt::CTRL | Qt::Key_N) are written alike.
QKeySequence Keys(QKeyCombination combination) {
  return QKeySequence(combination);
}

// The menu and the action that opens it carry the same object name, so a lookup by name has to ask
// for the type it wants, QMenu or QAction.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* menu = parent->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

// A check mark that shows and never changes.
void FixCheck(QAction* item, bool checked) {
  item->setCheckable(true);
  item->setChecked(checked);
  // Putting the mark back emits toggled a second time; the comparison ends it there. With checked
  // true, a click gives toggled(false), the handler sets true, and the nested toggled(true)
  // matches and does nothing.
  QObject::connect(item, &QAction::toggled, item, [item, checked](bool now) {
    if (now != checked) item->setChecked(checked);
  });
}

}  // namespace

// The item belongs to `menu`; it is returned so that the caller can hide it, fix its check mark or
// give it more keys. A null handler leaves it enabled with nothing connected.
QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& caption,
                         const QKeySequence& keys, void (TForm1::*handler)()) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  item->setShortcut(keys);
  // Shortcuts are the window's: they take the key before the focused grid does.
  item->setShortcutContext(Qt::WindowShortcut);
  // Qt delivers a fired shortcut to the action as an event, so the window's eventFilter sees it
  // before the action triggers. The filter stays on the item when its keys are replaced later.
  if (!keys.isEmpty()) item->installEventFilter(this);
  if (handler != nullptr) {
    // The handler is captured by value because the connection outlives this call. With the window
    // as the context object, the connection ends when the window is destroyed.
    connect(item, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
  return item;
}

// Builds the menus in the order they are shown and keeps the recent, undo, redo and bookmark
// pointers that other methods need. It is meant to run once per window: a second run would append
// every menu again to the same bar and add a second set of shortcut keepers.
void TForm1::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  bar->installEventFilter(this);
  const QKeySequence none;

  QMenu* plik = AddMenu(bar, "Plik1", QStringLiteral("&Plik"));
  AddItem(plik, "NowytCtrlN1", QStringLiteral("&Nowy"), Keys(Qt::CTRL | Qt::Key_N), nullptr)
      ->setVisible(false);
  // A hidden item's shortcut does not fire; this one keeps Ctrl+N from reaching the grid.
  new QShortcut(Keys(Qt::CTRL | Qt::Key_N), this);
  // Opening and closing a ROM file are bound to Button1Click and Button2Click, whose names do not
  // follow the items' names as the other handlers' do.
  AddItem(plik, "OtwtCtrlO1", QStringLiteral("&Otwóż..."), Keys(Qt::CTRL | Qt::Key_O),
          &TForm1::Button1Click);
  QMenu* last = AddSubmenu(plik, "LastFile1", QStringLiteral("Ostatnio otwarte"));
  // These items are built without AddItem because LF1Click takes an index, which a plain member
  // handler cannot carry. The index starts at 0 and the labels at 1: i = 0 gives LF1, "1." and
  // Shift+F1, and i = 4 gives LF5, "5." and Shift+F5. Each lambda copies i, since the loop
  // variable is gone when the item is chosen.
  for (int i = 0; i < kRecentItems; ++i) {
    const QByteArray name = "LF" + QByteArray::number(i + 1);
    QAction* item = last->addAction(QStringLiteral("%1.").arg(i + 1));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(Keys(Qt::SHIFT | Qt::Key(Qt::Key_F1 + i)));
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, i] { Guarded([this, i] { LF1Click(i); }); });
    recentItems_[static_cast<std::size_t>(i)] = item;
  }
  AddItem(plik, "Zamknij1", QStringLiteral("Zam&knij"), none, &TForm1::Button2Click);
  plik->addSeparator();
  AddItem(plik, "Zapisz1", QStringLiteral("&Zapisz"), Keys(Qt::CTRL | Qt::Key_S),
          &TForm1::Zapisz1Click);
  AddItem(plik, "ZapiszJako1", QStringLiteral("Zapisz &Jako..."), none, &TForm1::ZapiszJako1Click);
  plik->addSeparator();
  AddItem(plik, "PodgldDruku1", QStringLiteral("P&odgląd Druku"), none, nullptr);
  AddItem(plik, "DrukujtCtrlP1", QStringLiteral("&Drukuj..."), Keys(Qt::CTRL | Qt::Key_P), nullptr);
  plik->addSeparator();
  AddItem(plik, "Wyjcie1", QStringLiteral("&Wyjście"), none, &TForm1::Wyjcie1Click);

  QMenu* edycja = AddMenu(bar, "Edycja1", QStringLiteral("&Edycja"));
  undoItem_ = AddItem(edycja, "CofnijtCtrlZ1", QStringLiteral("&Cofnij"),
                      Keys(Qt::CTRL | Qt::Key_Z), &TForm1::CofnijtCtrlZ1Click);
  redoItem_ = AddItem(edycja, "PonowtCtrlY1", QStringLiteral("&Ponów"), Keys(Qt::CTRL | Qt::Key_Y),
                      &TForm1::PonowtCtrlY1Click);
  // setShortcuts replaces the whole list, so the Ctrl+Y already given to AddItem is repeated. It
  // stays first because Qt shows the first shortcut beside the caption.
  redoItem_->setShortcuts({Keys(Qt::CTRL | Qt::Key_Y), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // While an item is disabled its keys would reach the grid as typed control characters and open
  // the text entry: these take them then.
  for (const QKeySequence& keys : undoItem_->shortcuts()) {
    // A keeper has nothing connected and only absorbs its keys. Qt treats two enabled shortcuts on
    // the same keys in one window as ambiguous and triggers neither, so a keeper may be enabled
    // only while its item is disabled.
    undoKeepers_.push_back(new QShortcut(keys, this));
  }
  // The keys are read back from the item, so this loop has to follow setShortcuts; it makes two
  // keepers, one for each redo sequence.
  for (const QKeySequence& keys : redoItem_->shortcuts()) {
    redoKeepers_.push_back(new QShortcut(keys, this));
  }
  history_.SetOnChange([this] { UpdateHistoryItems(); });
  // Sets the items for the history as it stands now, without waiting for a change. The items and
  // their keepers have to exist by this point.
  UpdateHistoryItems();
  edycja->addSeparator();
  AddItem(edycja, "KopiujtCtrlC1", QStringLiteral("&Kopiuj"), Keys(Qt::CTRL | Qt::Key_C),
          &TForm1::KopiujtCtrlC1Click);
  AddItem(edycja, "KopiujjakoText1", QStringLiteral("Kopiuj jako &Text"), none,
          &TForm1::KopiujjakoText1Click);
  AddItem(edycja, "Wklej1", QStringLiteral("Wklej"), Keys(Qt::CTRL | Qt::Key_V),
          &TForm1::Wklej1Click);
  AddItem(edycja, "ZaznaczWszystkotCtrlA1", QStringLiteral("Z&aznacz Wszystko"),
          Keys(Qt::CTRL | Qt::Key_A), &TForm1::ZaznaczWszystkotCtrlA1Click);
  edycja->addSeparator();
  // Qt names the main key Key_Return and the keypad's Key_Enter, which can also carry the keypad
  // modifier; hence the three sequences set below.
  QAction* edytujHex = AddItem(edycja, "EdytujHex1", QStringLiteral("Hex'a..."),
                               Keys(Qt::ALT | Qt::Key_Return), &TForm1::EdytujHex1Click);
  // Every Enter key answers, the keypad's too.
  edytujHex->setShortcuts(QList<QKeySequence>{
      Keys(Qt::ALT | Qt::Key_Return), Keys(Qt::ALT | Qt::Key_Enter),
      Keys(QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Enter))});
  AddItem(edycja, "WstawtCtrlIns1", QStringLiteral("&Dodaj do tablicy..."),
          Keys(Qt::CTRL | Qt::Key_Insert), &TForm1::WstawtCtrlIns1Click);
  edycja->addSeparator();
  // Despite the item's name, its keys are Alt+P: Alt+Enter already belongs to the hex edit item
  // above, and binding it twice would make it ambiguous.
  AddItem(edycja, "PreferencjetAltEnter1", QStringLiteral("Pr&eferencje..."),
          Keys(Qt::ALT | Qt::Key_P), &TForm1::PreferencjetAltEnter1Click);

  QMenu* szukanie = AddMenu(bar, "Szukanie1", QStringLiteral("Szukanie"));
  // The name does not match the keys here either. Alt+F3 and F3 form a pair, as Alt+F5 and F5 do
  // further down for going to an address.
  AddItem(szukanie, "ZnajdtAltF1", QStringLiteral("&Znajdź..."), Keys(Qt::ALT | Qt::Key_F3),
          &TForm1::ZnajdtAltF1Click);
  AddItem(szukanie, "ZnajdZnw1", QStringLiteral("Znaj&dź następny"), Keys(Qt::Key_F3),
          &TForm1::ZnajdZnw1Click);
  AddItem(szukanie, "Zastp1", QStringLiteral("Zastą&p..."), none, nullptr);
  szukanie->addSeparator();
  AddItem(szukanie, "RelatyvneSzukanie1", QStringLiteral("Znajdź &Relatywnie..."), Keys(Qt::Key_F4),
          &TForm1::RelatyvneSzukanie1Click);
  // This caption differs from the F3 item's only in where the mnemonic stands, so tell the two
  // apart by object name. This one sits in the relative search's group and runs another handler.
  AddItem(szukanie, "ZnajdNastpne1", QStringLiteral("Znajdź &następny"),
          Keys(Qt::ALT | Qt::Key_Period), &TForm1::ZnajdNastpne1Click);
  AddItem(szukanie, "ZnajdPoprzednie1", QStringLiteral("Znajdź &poprzedni"),
          Keys(Qt::ALT | Qt::Key_Comma), &TForm1::ZnajdPoprzednie1Click);
  szukanie->addSeparator();
  AddItem(szukanie, "ZnajdzPointer1", QStringLiteral("Znajdź wskaźnik..."), Keys(Qt::Key_F6),
          &TForm1::ZnajdzPointer1Click);
  szukanie->addSeparator();
  AddItem(szukanie, "Goto1", QStringLiteral("&Skocz do..."), Keys(Qt::ALT | Qt::Key_F5),
          &TForm1::Goto1Click);
  AddItem(szukanie, "GotoZnw1", QStringLiteral("S&kocz znów"), Keys(Qt::Key_F5),
          &TForm1::GotoZnw1Click);

  QMenu* tablica = AddMenu(bar, "able1", QStringLiteral("Tablica"));
  AddItem(tablica, "OtwTablice1", QStringLiteral("Otwóż tablice..."), none,
          &TForm1::OtwTablice1Click);
  AddItem(tablica, "CloseTable1", QStringLiteral("Zamknij tablice"), none,
          &TForm1::CloseTable1Click);
  tablica->addSeparator();
  AddItem(tablica, "EditTable1", QStringLiteral("Edytuj tablice..."), none,
          &TForm1::EditTable1Click);
  AddItem(tablica, "SaveTable1", QStringLiteral("Zapisz tablice"), Keys(Qt::SHIFT | Qt::Key_S),
          &TForm1::SaveTable1Click);
  tablica->addSeparator();
  bookmarkMenu_ = AddSubmenu(tablica, "BookMark1", QStringLiteral("Zakładki"));
  AddItem(bookmarkMenu_, "AddBookMark1", QStringLiteral("Dodaj zakładkę"), none,
          &TForm1::AddBookMark1Click);
  AddItem(bookmarkMenu_, "DeleteBokmark1", QStringLiteral("Usuń zakładkę"), none,
          &TForm1::DeleteBokmark1Click);
  // With the two items above, this separator makes up the three entries that ClearBookmarkMenu
  // keeps. Another fixed entry in this submenu would have to be allowed for there.
  bookmarkMenu_->addSeparator()->setObjectName(QStringLiteral("N29"));

  QMenu* run = AddMenu(bar, "Run1", QStringLiteral("Run"));
  AddItem(run, "EmulateRom1", QStringLiteral("Emulacja Rom'u..."), Keys(Qt::Key_F9),
          &TForm1::EmulateRom1Click);
  AddItem(run, "EmulateReset1", QStringLiteral("Emulate Clear"), Keys(Qt::CTRL | Qt::Key_F9),
          &TForm1::EmulateReset1Click);
  run->addSeparator();
  AddItem(run, "Options1", QStringLiteral("Opcje..."), none, &TForm1::Options1Click);

  QMenu* opcje = AddMenu(bar, "Opcje1", QStringLiteral("&Opcje"));
  QMenu* offsets = AddSubmenu(opcje, "PrzesuniciePliku1", QStringLiteral("&Przesunięcie Pliku"));
  // The group is exclusive, so choosing the decimal item also unchecks the hexadecimal one. The
  // FixCheck handlers then reverse both changes, and hexadecimal stays the checked item.
  auto* radio = new QActionGroup(offsets);
  QAction* hexItem =
      AddItem(offsets, "Hexadecymalne1", QStringLiteral("&Hex-adecymalne"), none, nullptr);
  QAction* decItem = AddItem(offsets, "Dziesitne1", QStringLiteral("&Dziesiętne"), none, nullptr);
  radio->addAction(hexItem);
  radio->addAction(decItem);
  FixCheck(hexItem, true);
  FixCheck(decItem, false);
  QMenu* dane = AddSubmenu(opcje, "Dane1", QStringLiteral("&Dane"));
  AddItem(dane, "ByteBajt1", QStringLiteral("&Byte(Bajt)"), none, nullptr);
  dane->addSeparator();
  AddItem(dane, "UnsignedBezznaku1", QStringLiteral("&Unsigned(Bezznaku)"), none, nullptr);
  opcje->addSeparator();
  // No handler is bound, so a click changes nothing but the check mark, which FixCheck puts back
  // at once.
  FixCheck(AddItem(opcje, "PasekNarzdzi1", QStringLiteral("Pasek &Narzędzi"), none, nullptr), true);
  FixCheck(AddItem(opcje, "PasekStatusu1", QStringLiteral("Pasek &Statusu"), none, nullptr), true);
  opcje->addSeparator();
  AddItem(opcje, "Ustawienia1", QStringLiteral("&Ustawienia..."), none, nullptr);

  QMenu* narzedzia = AddMenu(bar, "Narzdzia1", QStringLiteral("&Narzędzia"));
  QMenu* dump = AddSubmenu(narzedzia, "Dump", QStringLiteral("&Zrzut do pliku"));
  // Qt matches the full set of modifiers, so Ctrl+Alt+S sets the dump's start without clashing
  // with Ctrl+S, which saves the ROM.
  AddItem(dump, "AdresStartu1", QStringLiteral("Adres Startu"),
          Keys(Qt::CTRL | Qt::ALT | Qt::Key_S), &TForm1::AdresStartu1Click);
  AddItem(dump, "AdresKoca1", QStringLiteral("Adres Końca"), Keys(Qt::CTRL | Qt::ALT | Qt::Key_E),
          &TForm1::AdresKoca1Click);
  AddItem(dump, "Zrzucaj1", QStringLiteral("Zrzucaj..."), Keys(Qt::CTRL | Qt::ALT | Qt::Key_D),
          &TForm1::Zrzucaj1Click);
  AddItem(narzedzia, "Wklejzpliku1", QStringLiteral("Wstaw z pliku..."),
          Keys(Qt::CTRL | Qt::ALT | Qt::Key_I), &TForm1::Wklejzpliku1Click);
  narzedzia->addSeparator();
  AddItem(narzedzia, "PorwnujtAltF1", QStringLiteral("&Porównuj..."), Keys(Qt::ALT | Qt::Key_F6),
          nullptr);
  // F6 belongs to "Znajdź wskaźnik...", the first in menu order; here it is only shown.
  AddItem(narzedzia, "PorwnujZnwtF1", QStringLiteral("Porównuj &Znów\tF6"), none, nullptr);
  narzedzia->addSeparator();
  AddItem(narzedzia, "GenerujSumkontrolnt", QStringLiteral("&Generuj Sumękontrolną"),
          Keys(Qt::Key_F12), nullptr);

  QMenu* pomoc = AddMenu(bar, "Pomoc1", QStringLiteral("Po&moc"));
  AddItem(pomoc, "O1", QStringLiteral("&O Vexil..."), none, &TForm1::O1Click);
}

}  // namespace vexil
