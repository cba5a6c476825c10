// The main window's controls, its start-up and its end.
#include "ui/main/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStatusBar>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "settings/settings.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/forms/upisz.h"
#include "ui/main/hex_grid.h"
#include "widgets/fonts.h"
#include "widgets/scroll_bar.h"
#include "widgets/string_grid.h"

namespace vexil {

namespace {

// The platform's colours of the window's design.
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kInfoBk(0xFF, 0xFF, 0xE1);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

constexpr int kLeftPanelWidth = 381;

const QString kFilter = QStringLiteral("Wszystkie pliki|*|Plik tablicy znaków|*.tbl;");

}  // namespace

std::filesystem::path NativePath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromNativePath(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString FileNamePart(const QString& path) {
  return QFileInfo(path).fileName();
}

TForm1::TForm1(EditHistory& history, Tab& tab, TableCodec& codec, SearchState& search,
               Settings& settings, Interaction& interaction, std::filesystem::path settingsFile,
               QWidget* parent)
    : QMainWindow(parent),
      history_(history),
      rom_(history.Image()),
      tab_(tab),
      codec_(codec),
      search_(search),
      settings_(settings),
      interaction_(interaction),
      settingsFile_(std::move(settingsFile)),
      openD_(FileDialogKind::Open, kFilter),
      saveD_(FileDialogKind::Save, kFilter) {
  setObjectName(QStringLiteral("Form1"));
  CreateControls();
  CreateMenu();
  FormCreate();
}

// The history outlives the window: it must not call back into it.
TForm1::~TForm1() {
  history_.SetOnChange({});
}

void TForm1::CreateControls() {
  setGeometry(240, 228, 578, 374);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kBtnFace);
  setPalette(windowPalette);
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));

  // The columns are placed by hand (see LayOutColumns): a layout would squeeze the fixed left panel
  // when the window is made narrower than it.
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Columns"));
  central->setMinimumSize(kLeftPanelWidth, 0);
  central->installEventFilter(this);

  LeftPanel = new QFrame(central);
  LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
  LeftPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
  LeftPanel->setLineWidth(1);
  LeftPanel->setFixedWidth(kLeftPanelWidth);
  auto* left = new QHBoxLayout(LeftPanel);
  left->setContentsMargins(1, 1, 1, 1);
  left->setSpacing(0);

  auto makeGrid = [](QWidget* parent, const char* name, int cols, int colWidth, int rows) {
    auto* grid = new StringGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setFrameShape(QFrame::NoFrame);
    grid->SetColCount(cols);
    grid->SetDefaultColWidth(colWidth);
    grid->SetRowCount(rows);
    grid->SetDefaultRowHeight(18);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
  };

  ADRES = makeGrid(LeftPanel, "ADRES", 1, 60, 16);
  ADRES->setFixedWidth(63);
  ADRES->setEnabled(false);
  ADRES->setFocusPolicy(Qt::NoFocus);
  ADRES->SetBackgroundColor(kInfoBk);
  ADRES->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* hex = new HexGrid(LeftPanel);
  hex->setObjectName(QStringLiteral("HEX"));
  hex->setFrameShape(QFrame::NoFrame);
  hex->SetColCount(16);
  hex->SetDefaultColWidth(18);
  hex->SetRowCount(16);
  hex->SetDefaultRowHeight(18);
  hex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HEX = hex;
  HEX->setFixedWidth(298);
  HEX->SetCacheTexts(true);
  HEX->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The three columns draw what the page holds; nothing is stored in their cells.
  HEX->SetCellSource([this](int col, int row) { return HexCellText(col, row); });
  HEX->SetOnDrawRow(
      [this](int row, int firstCol, int lastCol, const QRect& rect, QPainter& painter) {
        DrawHexRow(row, firstCol, lastCol, rect, painter);
      });
  HEX->SetOnSelectCell([this](int col, int row) {
    bool allowed = true;
    Guarded([&] { allowed = HEXSelectCell(col, row); });
    return allowed;
  });
  hex->SetOnNavigate([this](int key, Qt::KeyboardModifiers modifiers) {
    Guarded([&] { HEXKeyDown(key, modifiers); });
  });
  hex->SetOnSelectionChanged([this](QPoint anchor, QPoint current) {
    Guarded([&] { HEXSelectionChanged(anchor, current); });
  });
  HEX->SetOnKeyPress([this](const QString& text) { Guarded([&] { HEXKeyPress(text); }); });
  ADRES->SetOnDrawRow(
      [this](int row, int, int, const QRect&, QPainter& painter) { DrawAddressRow(row, painter); });
  ADRES->SetCellSource([this](int, int row) {
    return row < static_cast<int>(addressTexts_.size())
               ? addressTexts_[static_cast<std::size_t>(row)]
               : QString();
  });

  Scroll = new ScrollBar(Qt::Vertical, LeftPanel);
  Scroll->setObjectName(QStringLiteral("Scroll"));
  Scroll->setFixedWidth(16);
  Scroll->setRange(0, 0);
  Scroll->setSingleStep(1);
  Scroll->setPageStep(1);
  connect(Scroll, &QScrollBar::valueChanged, this, [this] { Guarded([this] { ScrollChange(); }); });

  left->addWidget(ADRES);
  left->addWidget(HEX);
  left->addWidget(Scroll);

  TEXT = makeGrid(central, "TEXT", 1, 160, kTextRows);
  TEXT->setEnabled(false);
  TEXT->setFocusPolicy(Qt::NoFocus);
  TEXT->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TEXT->setFont(TextColumnFont());
  // Laid out once per text: a scroll step shows all but one of the page's rows again, and kanji
  // drawn through fallback fonts are costly to lay out anew.
  TEXT->SetCacheTexts(true);
  TEXT->SetTextColor(Qt::black);
  TEXT->SetBackgroundColor(Qt::white);
  TEXT->installEventFilter(this);
  TEXT->SetCellSource([this](int, int row) {
    return row < static_cast<int>(pageTexts_.size()) ? pageTexts_[static_cast<std::size_t>(row)]
                                                     : QString();
  });
  TEXT->SetOnDrawRow(
      [this](int row, int, int, const QRect&, QPainter& painter) { DrawTextRow(row, painter); });
  TEXT->SetOnPaintOverlay([this](QPainter& painter) {
    if (!markRect_) return;
    const std::array<int, 4>& r = *markRect_;
    const QColor red(Qt::red);
    painter.fillRect(QRect(r[0], r[1], r[2] - r[0], 1), red);
    painter.fillRect(QRect(r[0], r[3] - 1, r[2] - r[0], 1), red);
    painter.fillRect(QRect(r[0], r[1], 1, r[3] - r[1]), red);
    painter.fillRect(QRect(r[2] - 1, r[1], 1, r[3] - r[1]), red);
  });

  setCentralWidget(central);
  LayOutColumns();

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("Status"));
  status->setFixedHeight(19);
  constexpr int kPanelWidths[4] = {150, 90, 120, 50};
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel(status);
    panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
    panels_[i]->setFixedWidth(kPanelWidths[i]);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Of a fixed size, a panel's new text repaints the panel alone: one whose height may change
    // lays the status bar and the window out again at every cursor move. 14 pixels is the height
    // the 19-pixel status bar gave its panels, so nothing moves.
    panels_[i]->setFixedHeight(14);
    status->addWidget(panels_[i]);
  }
  setStatusBar(status);

  WaitMessage = new QLabel(QStringLiteral("Prosze Czekać.."), this);
  WaitMessage->setObjectName(QStringLiteral("WaitMessage"));
  WaitMessage->setFixedSize(185, 41);
  WaitMessage->setAlignment(Qt::AlignCenter);
  WaitMessage->setFrameStyle(QFrame::Panel | QFrame::Raised);
  WaitMessage->setAutoFillBackground(true);
  QPalette waitPalette = WaitMessage->palette();
  waitPalette.setColor(QPalette::Window, kMoneyGreen);
  // The panel shows while the window is disabled, which would grey it: it keeps its active colours.
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Light,
                                         QPalette::Dark, QPalette::Mid, QPalette::Shadow}) {
    waitPalette.setColor(QPalette::Disabled, role, waitPalette.color(QPalette::Active, role));
  }
  WaitMessage->setPalette(waitPalette);
  WaitMessage->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 13));
  WaitMessage->setFocusPolicy(Qt::NoFocus);
  WaitMessage->hide();

  readAhead_.setSingleShot(true);
  connect(&readAhead_, &QTimer::timeout, this, [this] { Guarded([this] { ReadAheadStep(); }); });

  HEX->setFocus();
}

void TForm1::FormCreate() {
  // The address font follows the text column's: one pixel taller and half its height wide on
  // average, at the window's face, so that seven digits fit the column.
  const int textHeight = TEXT->font().pixelSize();
  QFont addressFont = NamedFont(QStringLiteral("MS Sans Serif"), textHeight + 1);
  const int averageWidth = QFontMetrics(addressFont).averageCharWidth();
  if (averageWidth > 0)
    addressFont.setStretch(std::clamp(100 * (textHeight / 2) / averageWidth, 50, 200));
  TEXT->SetSelection(QPoint(0, 0), QPoint(0, 0));
  ADRES->setFont(addressFont);

  hexTextColors_ = {QColor(Qt::blue), QColor(0x00, 0x00, 0x80)};
  SetFileOpenState(false);
  SetCaption(false);
  Guarded([this] { LoadSettings(); });
  FormResize();
}

void TForm1::SetForms(const Forms& forms) {
  if (!forms.FDialog || !forms.fmETable || !forms.DEdit || !forms.FText || !forms.Form2) {
    throw std::logic_error("every form must exist before the main window uses them");
  }
  forms_ = forms;
  forms_.FText->SetStatusSink([this](const QString& text) { SetStatus(2, text); });
}

void TForm1::FormClose() {
  // A settings file that cannot be written is reported, and the program ends all the same.
  Guarded([this] { SaveSettings(); });
  tableLoaded_ = false;
  fileOpen_ = false;
  model_.Close();
  Refresh();
  history_.Clear();
  if (!romFreed_) rom_.FreeRom();
}

void TForm1::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormClose(); });
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A menu item's shortcut goes before a menu's accelerator with the same keys (Alt+P is both
  // "Pr&eferencje..." and "&Plik"), which Qt would otherwise leave unused as ambiguous.
  if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
    for (QAction* item : findChildren<QAction*>()) {
      if (item->shortcuts().contains(keys) && item->isEnabled() && item->isVisible()) {
        item->trigger();
        return true;
      }
    }
  }
  if (watched == centralWidget() && event->type() == QEvent::Resize) LayOutColumns();
  // The rows on a page are the rows TEXT shows whole, so its size is what the view follows.
  if (watched == TEXT && event->type() == QEvent::Resize) Guarded([this] { FormResize(); });
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::LayOutColumns() {
  // The left panel keeps its width and the text column takes what is left, nothing when the
  // window is narrower than the panel. TEXT fills the window's height, and the rows it shows whole
  // are the page. The panel reaches past the top and bottom by its frame and margins, so that the
  // grids inside stand in TEXT's band: their rows line up with TEXT's and show every row of the
  // page whole, at any height.
  const QSize area = centralWidget()->size();
  const int frame = LeftPanel->frameWidth();
  const QMargins inner =
      LeftPanel->layout()->contentsMargins() + QMargins(frame, frame, frame, frame);
  LeftPanel->setGeometry(0, -inner.top(), kLeftPanelWidth,
                         area.height() + inner.top() + inner.bottom());
  TEXT->setGeometry(kLeftPanelWidth, 0, std::max(area.width() - kLeftPanelWidth, 0), area.height());
}

void TForm1::Guarded(const std::function<void()>& handler) {
  RunGuarded(interaction_, handler);
}

QString TForm1::StatusText(int panel) const {
  return panels_.at(static_cast<std::size_t>(panel))->text();
}

void TForm1::SetStatus(int panel, const QString& text) {
  panels_.at(static_cast<std::size_t>(panel))->setText(text);
}

void TForm1::PaintNow() {
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TForm1::WaitGuard::WaitGuard(TForm1& form) : form_(form) {
  form_.WaitMessageExit();
  form_.PaintNow();
}

TForm1::WaitGuard::~WaitGuard() {
  form_.WaitMessage->hide();
  form_.setEnabled(true);
}

}  // namespace vexil
