/*
 * Builds the parameter-table dialog from a template of Print, the report list and Export, with row
 * headings per language and a table that draws its own grid and refuses column-border drags
 * through the dialog's OnNotify. OnInitDialog must run SetLanguageTexts before FillTable, since
 * the fill reads the copied row headings and the column texts; the table is filled only when
 * SetData gave a parameter set. Print hands the list to a print job with fixed header, footer and
 * page texts, and a failure in Print or Export shows a box in the current language.
 */
#include "DataViewDlg.h"

#include "DrawingObjects.h"
#include "FontRequest.h"
#include "LinkState.h"
#include "ListCtrlPrint.h"
#include "Texts.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

constexpr TextPair kCaption{u"参数值显示", u"Report"};
constexpr TextPair kPrintCaption{u"打印", u"Print"};
constexpr TextPair kExportCaption{u"导出Excel", u"Export Excel"};
constexpr TextPair kArgs{u"参数", u"Args"};
constexpr TextPair kPrintFailed{u"打印错误!", u"Print error!"};

constexpr char kPrintHeader[] = "This is the report of the file\r\nMultiline!\r\n";
constexpr char kPrintFooter[] = "Just a huar for the footers\r\neventually multiline too ..";
constexpr char kPageFormat[] = "Page %d of %d";

const QColor kTableBack(247, 247, 255);
const QColor kTableText(0, 0, 255);
const QColor kGridLine(208, 208, 224);

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;

// Dialog 102: "System" 8 pt.
DialogTemplate DataViewTemplate() {
    return DialogTemplate{
        CDataViewDlg::IDD,
        8,
        QSize(377, 247),
        QStringLiteral("参数值显示"),
        {
            {CDataViewDlg::IDC_PRINT, "Button", QRect(236, 226, 62, 15), kButton, 0,
             QStringLiteral("打印")},
            {CDataViewDlg::IDC_TABLE, "SysListView32", QRect(7, 7, 363, 212), kList, 0, QString()},
            {CDataViewDlg::IDC_EXPORT, "Button", QRect(306, 226, 64, 15), kButton, 0,
             QStringLiteral("导出Excel")},
        }};
}

using Headings = std::array<QString, CDataViewDlg::kRows>;

// Band n's rows in English: type, gain, frequency, Q and an empty row; three bands carry their
// own spellings.
void EnglishBandRows(Headings& rows, int n) {
    // Each band takes five rows, so band 1 starts at row 0 and band 31 at 150, leaving row 154
    // empty before the HPF rows at 155; the fifth row of each band stays empty.
    const int first = 5 * (n - 1);
    const QString band = QString::number(n);
    // Bands 15, 30 and 31 take the texts below, which differ from the other bands' texts.
    if (n == 15 || n == 30 || n == 31) {
        rows[size_t(first)] = QStringLiteral("EQ%1 Type").arg(band);
        rows[size_t(first + 1)] = QStringLiteral("EQ%1Gain").arg(band);
        rows[size_t(first + 2)] = QStringLiteral("EQ%1req").arg(band);
        rows[size_t(first + 3)] = QStringLiteral("EQ%1Q").arg(band);
        return;
    }
    rows[size_t(first)] = QStringLiteral("EQ%1 Type").arg(band);
    rows[size_t(first + 1)] = QStringLiteral("EQ%1 Gain").arg(band);
    rows[size_t(first + 2)] = QStringLiteral("EQ%1 Freq").arg(band);
    rows[size_t(first + 3)] = QStringLiteral("EQ%1 Q").arg(band);
}

// Texts from row `first` on (an empty text leaves its row empty).
void PutRows(Headings& rows, int first, std::initializer_list<const char16_t*> texts) {
    // The parameter is a copy, so advancing first changes no caller's value.
    for (const char16_t* text : texts)
        rows[size_t(first++)] = QString::fromUtf16(text);
}

Headings EnglishHeadings() {
    Headings rows;
    for (int n = 1; n <= 31; ++n)
        EnglishBandRows(rows, n);
    PutRows(rows, 155, {u"HPF_Type", u"HPF_Freq", u"HPF_Oct", u""});
    PutRows(rows, 159, {u"LPF_Type", u"LPF_Freq", u"LPF_Oct", u""});
    PutRows(rows, 163, {u"POL", u"Delay", u"Gain", u"IN L", u"IN R", u"Mute", u""});
    PutRows(rows, 170, {u"Threshold", u"Attach", u"Release", u""});
    return rows;
}

// Bands 1..15, band 3 with a bandwidth row, then the fixed rows; rows 95 on stay empty.
Headings ChineseHeadings() {
    // Fifteen bands of five rows plus band 3's extra row fill rows 0 to 75, which is why the fixed
    // rows start at 76; for example, band 4 starts at row 16.
    Headings rows;
    int row = 0;
    for (int n = 1; n <= 15; ++n) {
        const QString band = QString::number(n);
        rows[size_t(row++)] = QStringLiteral("均衡%1类型").arg(band);
        rows[size_t(row++)] = QStringLiteral("均衡%1增益").arg(band);
        rows[size_t(row++)] = QStringLiteral("均衡%1频率").arg(band);
        if (n == 3) rows[size_t(row++)] = QStringLiteral("均衡%1宽度").arg(band);
        rows[size_t(row++)] = QStringLiteral("均衡%1Q值").arg(band);
        ++row;
    }
    PutRows(rows, 76, {u"低切类型", u"低切频率", u"低切斜率", u""});
    PutRows(rows, 80, {u"高切类型", u"高切频率", u"高切斜率", u""});
    PutRows(rows, 84, {u"相  位", u"延  时", u"增益", u"输入左", u"输入右", u"静  音", u""});
    PutRows(rows, 91, {u"限幅电平", u"响应时间", u"释放时间", u""});
    return rows;
}

// Rows a little taller than the text, so that underscores and descenders show whole.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
    }
};

} // namespace

CDataViewTable::CDataViewTable(CDataViewDlg* owner) : CReportList(owner), m_owner(owner) {
    setItemDelegate(new RowDelegate(this));
}

bool CDataViewTable::OnNotify(int code, LRESULT* result) {
    return m_owner->OnNotify(code, result);
}

// The base row is drawn first so the grid lines lie on top of it; save and restore keep the pen
// change out of later painting.
void CDataViewTable::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    CReportList::drawRow(painter, option, index);
    // Grid lines: under the row and right of each column.
    painter->save();
    painter->setPen(kGridLine);
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    for (int col = 0; col < columnCount(); ++col) {
        // Position plus size minus one is the last pixel inside the section; a section at 0 with
        // width 110 gives x = 109.
        const int x = header()->sectionViewportPosition(col) + header()->sectionSize(col) - 1;
        painter->drawLine(x, row.top(), x, row.bottom());
    }
    painter->restore();
}

// The widgets are made here and bound to the template's ids, so they exist before OnInitDialog
// skins them.
CDataViewDlg::CDataViewDlg(QWidget* parent)
    : CDialog(DataViewTemplate(), parent), m_btnExport(new QPushButton(this)),
      m_btnPrint(new QPushButton(this)), m_list(new CDataViewTable(this)) {
    AttachControl(IDC_EXPORT, m_btnExport);
    AttachControl(IDC_PRINT, m_btnPrint);
    AttachControl(IDC_TABLE, m_list);
}

CDataViewDlg::~CDataViewDlg() = default;

bool CDataViewDlg::OnInitDialog() {
    setFont(FontFromRequest({QStringLiteral("Arial"), -12, 400}));
    QPalette palette = this->palette();
    // The window colour comes from the shared dialog brush, and autofill makes the dialog paint
    // it.
    palette.setColor(QPalette::Window, BrushDialogBack().color());
    setPalette(palette);
    setAutoFillBackground(true);

    // Sets the button captions, headings and column texts that the lines below and FillTable use.
    SetLanguageTexts();
    m_btnPrint->setText(m_strPrint);
    m_btnExport->setText(m_strExport);
    QObject::connect(m_btnPrint, &QPushButton::clicked, this, [this] { OnPrint(); });
    QObject::connect(m_btnExport, &QPushButton::clicked, this, [this] { OnExportExcel(); });

    // Full-row select and grid lines; blue text on a pale ground.
    QPalette table = m_list->palette();
    table.setColor(QPalette::Base, kTableBack);
    table.setColor(QPalette::Text, kTableText);
    m_list->setPalette(table);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);

    // FillTable and RowHeadings read this copy, not m_strHeadings.
    m_strFillHeadings = m_strHeadings;
    // The table is filled now, so that Print and Export have its rows.
    if (m_pData != nullptr) FillTable();
    return true;
}

void CDataViewDlg::SetLanguageTexts() {
    m_strPrint = kPrintCaption.Text();
    m_strExport = kExportCaption.Text();
    // Language 1 picks the Chinese headings; any other value picks the English ones.
    const bool chinese = g_nLanguage.load() == 1;
    m_strHeadings = chinese ? ChineseHeadings() : EnglishHeadings();
    // Resetting clears all twelve texts, so only columns 0 to 6 get headings and the rest stay
    // empty.
    m_strColumns = {};
    m_strColumns[0] = kArgs.Text();
    for (int i = 1; i <= 6; ++i)
        m_strColumns[size_t(i)] = QStringLiteral("CH%1").arg(i);
    setWindowTitle(kCaption.Text());
}

bool CDataViewDlg::OnNotify(int code, LRESULT* result) {
    // Only the begin-track codes, ANSI and wide, are handled; any other code returns false.
    if (code != HDN_BEGINTRACKA && code != HDN_BEGINTRACKW) return false;
    *result = 1; // the column borders stay where they are
    return true;
}

void CDataViewDlg::OnPrint() {
    CListCtrlPrint job;
    job.SetList(m_list);
    job.SetHeaderText(QString::fromLatin1(kPrintHeader));
    job.SetFooterText(QString::fromLatin1(kPrintFooter));
    job.SetPageFormat(QString::fromLatin1(kPageFormat));
    // A box appears only when Print returns false and the job also reports Failed; a false Print
    // without Failed shows nothing.
    if (!job.Print() && job.Failed()) SayFailure(kPrintFailed);
}

void CDataViewDlg::SayFailure(const TextPair& text) {
    // The box caption follows the language: Chinese for 1, English otherwise.
    AfxMessageBox(text.Text(), MB_OK,
                  g_nLanguage.load() == 1 ? kCaptionPromptChinese : kCaptionPromptEnglish);
}
