/*
 * Shows one group of the table at a time as text rows and writes the name and that group back on
 * request. ShowView reads fresh rows from the table and keeps the view's number in the list's tag;
 * Button3Click later reads that tag to know which group the rows belong to. On the way back texts
 * travel as UTF-8 and become the table's own encoding only once that encoding is settled.
 * editApplied_ links a successful apply to the redraw on closing, and FormShow clears it. Button
 * handlers run through Guarded, while closing is done outside it.
 */
#include "ui/forms/uedit_table.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <optional>
#include <string>
#include <vector>

#include "table/tab.h"
#include "table/table_edit.h"
#include "widgets/fonts.h"
#include "widgets/form_keys.h"
#include "widgets/interaction.h"
#include "widgets/table_text.h"
#include "widgets/value_list_editor.h"

namespace vexil {

namespace {

constexpr int kClientWidth = 202;
constexpr int kClientHeight = 363;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// "wiersz", "wiersze" or "wierszy" after a number, as Polish counts.
QString Counted(std::size_t n, const QString& one, const QString& few, const QString& many) {
  // 1 takes the first form and 22 the second (units 2, tens 22). 12 takes the third because its
  // tens value lies in 12 to 14, and so do 0, 5 and 21.
  if (n == 1) return one;
  const std::size_t tens = n % 100;
  const std::size_t units = n % 10;
  return units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
}

QString RefusalText(const ApplyRefusal& refusal) {
  const QString reason = QStringLiteral("klucz musi mieć co najmniej %1 %2")
                             .arg(refusal.KeyLength)
                             .arg(Counted(refusal.KeyLength, QStringLiteral("znak"),
                                          QStringLiteral("znaki"), QStringLiteral("znaków")));
  // The reason already has its own number filled in, so it goes in last: a later arg call would
  // also replace any place marker inside an inserted text.
  return QStringLiteral("Wiersz %1: %2. Zapisano tylko nazwę tablicy.")
      .arg(refusal.Row)
      .arg(reason);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(left, top, width, height);
  return button;
}

}  // namespace

TfmETable::TfmETable(Tab& tab, Interaction& interaction, QWidget* parent)
    : QDialog(parent), tab_(tab), interaction_(interaction) {
  setObjectName(QStringLiteral("fmETable"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowTitle(QStringLiteral("Edytowanie Tablicy"));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));

  lab1 = new QLabel(QStringLiteral("Nazwa :"), this);
  lab1->setObjectName(QStringLiteral("lab1"));
  lab1->setGeometry(4, 3, 39, 13);
  FitLabelText(*lab1);

  Name = new QLineEdit(this);
  Name->setObjectName(QStringLiteral("Name"));
  Name->setGeometry(52, 2, 149, 15);
  Name->setFrame(false);
  Name->setMaxLength(static_cast<int>(kTableNameMax));
  // Whatever is typed can be stored: a character Windows-1250 lacks makes the table UTF-8.
  Name->setValidator(new TableTextValidator(TextEncoding::Utf8, Name));

  Button4 = MakeButton(this, "Button4", QStringLiteral("DTE1"), 0, 20, 40, 17);
  Button5 = MakeButton(this, "Button5", QStringLiteral("DTE2"), 40, 20, 40, 17);
  Button6 = MakeButton(this, "Button6", QStringLiteral("DTE3"), 80, 20, 40, 17);
  Button7 = MakeButton(this, "Button7", QStringLiteral("DTE4"), 120, 20, 40, 17);
  Button8 = MakeButton(this, "Button8", QStringLiteral("INNE"), 160, 20, 40, 17);

  ETable = new ValueListEditor(this);
  ETable->setObjectName(QStringLiteral("ETable"));
  ETable->setGeometry(0, 38, 201, 299);
  ETable->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 9));
  ETable->SetTitles(QStringLiteral("Wartość"), QStringLiteral("Znaki (DTE)"));
  ETable->SetColWidth(ValueListEditor::kKeyCol, 69);
  ETable->SetColWidth(ValueListEditor::kValueCol, 128);
  ETable->SetDefaultRowHeight(13);
  ETable->SetFixedColor(kSkyBlue);
  // The list accepts any character whatever the table's encoding is; Button3Click decides
  // afterwards whether the table has to change.
  ETable->SetTextEncoding(TextEncoding::Utf8);

  Button1 = MakeButton(this, "Button1", QStringLiteral("&OK"), 0, 340, 60, 21);
  Button3 = MakeButton(this, "Button3", QStringLiteral("&Zastosuj"), 64, 340, 60, 21);
  Button2 = MakeButton(this, "Button2", QStringLiteral("&Anuluj"), 141, 340, 60, 21);
  Button1->setDefault(true);

  QWidget* previous = Name;
  // The focus follows the places on the form, not the numbers in the names: the bottom row runs
  // Button1, Button3, Button2 from left to right.
  for (QWidget* next : std::initializer_list<QWidget*>{Button4, Button5, Button6, Button7, Button8,
                                                       ETable, Button1, Button3, Button2}) {
    setTabOrder(previous, next);
    previous = next;
  }

  connect(Button4, &QPushButton::clicked, this, [this] { Guarded([this] { Button4Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { Guarded([this] { Button5Click(); }); });
  connect(Button6, &QPushButton::clicked, this, [this] { Guarded([this] { Button6Click(); }); });
  connect(Button7, &QPushButton::clicked, this, [this] { Guarded([this] { Button7Click(); }); });
  connect(Button8, &QPushButton::clicked, this, [this] { Guarded([this] { Button8Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] {
    // Closing stays outside the guard, so an error reported from the handler still lets the form
    // close with kResultOk.
    Guarded([this] { Button1Click(); });
    done(kResultOk);
  });
  connect(Button2, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

// --- events ------------------------------------------------------------------------------------

void TfmETable::FormShow() {
  Button4Click();
  Name->setText(FromTableText(tab_.TableName.view(), tab_.Encoding));
  editApplied_ = false;
}

void TfmETable::Button4Click() {
  // Views 1 to 4 are numbered by the byte length of their entries.
  ShowView(1);
}
void TfmETable::Button5Click() {
  ShowView(2);
}
void TfmETable::Button6Click() {
  ShowView(3);
}
void TfmETable::Button7Click() {
  ShowView(4);
}
void TfmETable::Button8Click() {
  ShowView(kCodesView);
}

void TfmETable::ShowView(int view) {
  // The tag and the rows must change together, since an apply stores whatever rows are listed into
  // the group the tag names.
  ETable->SetTag(view);
  const std::vector<EditRow> texts = ViewRows(tab_, view);
  std::vector<ValueListRow> rows;
  rows.reserve(texts.size());
  for (const EditRow& row : texts) {
    // The encoding is read at each call because an apply may have turned the table into UTF-8
    // since the last view was filled.
    rows.push_back(
        {FromTableText(row.Key, tab_.Encoding), FromTableText(row.Value, tab_.Encoding)});
  }
  ETable->SetRows(rows);
}

void TfmETable::Button3Click() {
  // The cell being edited is committed first, so that its text is in the rows read below and a new
  // row just typed into does not count as empty.
  ETable->CommitEdit();
  ETable->DropEmptyAddedRow();
  const std::vector<ValueListRow> typed = ETable->Rows();
  const std::string name = ToTableText(Name->text(), TextEncoding::Utf8);
  std::vector<EditRow> rows;
  rows.reserve(typed.size());
  for (const ValueListRow& row : typed) {
    rows.push_back(
        {ToTableText(row.Key, TextEncoding::Utf8), ToTableText(row.Value, TextEncoding::Utf8)});
  }
  // One character Windows-1250 lacks anywhere makes the whole table UTF-8, before any text is
  // stored in the old encoding.
  if (tab_.Encoding == TextEncoding::Cp1250) {
    // The texts are still UTF-8 here. The loop stops at the first one that does not fit: a name
    // "ąę" passes, and a value "あ" then ends it with fits false.
    bool fits = FitsCp1250(name);
    for (std::size_t r = 0; r < rows.size() && fits; ++r)
      fits = FitsCp1250(rows[r].Key) && FitsCp1250(rows[r].Value);
    // This comes before ApplyView, so the table is already converted even when the rows are then
    // refused.
    if (!fits) ConvertTableToUtf8(tab_);
  }
  // This must follow the conversion, because TextForTable works from the table as it now stands.
  for (EditRow& row : rows) {
    row.Key = TextForTable(tab_, row.Key);
    row.Value = TextForTable(tab_, row.Value);
  }
  const std::optional<ApplyRefusal> refusal =
      ApplyView(tab_, ETable->Tag(), TextForTable(tab_, name), rows);
  // A refusal leaves before editApplied_ is set and before the redraw. The same Row number serves
  // the message and the cell to select.
  if (refusal) {
    interaction_.ShowMessage(RefusalText(*refusal));
    // Straight to the row to put right.
    ETable->SetCurrentCell(ValueListEditor::kKeyCol, static_cast<int>(refusal->Row));
    ETable->setFocus(Qt::OtherFocusReason);
    return;
  }
  editApplied_ = true;
  // What was applied shows at once, not only when the editor closes.
  RedrawMainWindow();
}

void TfmETable::Button1Click() {
  // Nothing is stored here: rows typed since the last "&Zastosuj" are not written.
  if (editApplied_) RedrawMainWindow();
}

void TfmETable::RedrawMainWindow() {
  // Calling an empty std::function throws, so both callbacks are tested first; without a host this
  // does nothing.
  if (host_.TableLoaded && host_.TableLoaded() && host_.RedrawTextColumn) {
    host_.RedrawTextColumn();
  }
}

void TfmETable::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);  // centres the form on the main window
  // A spontaneous show comes from the window system, for example on restoring a minimised window;
  // refilling then would discard rows typed but not applied.
  if (event->spontaneous()) return;
  Guarded([this] { FormShow(); });
  // Done after FormShow has set the name, so the selection covers the new text and typing replaces
  // it.
  Name->setFocus(Qt::OtherFocusReason);
  Name->selectAll();
}

void TfmETable::keyPressEvent(QKeyEvent* event) {
  // The form's own keys are taken first, because QDialog would answer Escape by calling reject and
  // closing.
  if (TakeFormKey(*this, event)) return;
  QDialog::keyPressEvent(event);
}

void TfmETable::reject() {
  // QDialog's own reject would finish with 0, which is neither of this form's results.
  done(kResultCancel);
}

void TfmETable::Guarded(const std::function<void()>& handler) {
  RunGuarded(interaction_, handler);
}

}  // namespace vexil
