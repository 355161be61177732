/*
 * A hidden monitor window with two logs, one for data written and one for data read. Callers add
 * to them through AppendWriteLog and AppendReadLog. ShowMonitor empties both logs before it shows
 * the window, and the Clear button empties them too. Each append rewrites the whole text and
 * scrolls to the end.
 */
#include "LockDataDlg.h"

#include "DrawingObjects.h"
#include "SharedRoutines.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <chrono>

namespace {

DialogTemplate LockDataTemplate() {
    constexpr DWORD kLog = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE;
    constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr int kStatic = -1;
    // Both static labels share id -1, so GetDlgItem cannot tell them apart; the two spare fields
    // get no handler in this dialog.
    return DialogTemplate{
        CLockDataDlg::IDD,
        10,
        QSize(476, 219),
        "Lock",
        {
            {kStatic, "Static", QRect(7, 6, 60, 10), WS_CHILD | WS_VISIBLE, 0, "写数据"},
            {CLockDataDlg::IDC_EDIT_WRITE, "Edit", QRect(7, 18, 227, 172), kLog, 0, ""},
            {kStatic, "Static", QRect(242, 6, 60, 10), WS_CHILD | WS_VISIBLE, 0, "读数据"},
            {CLockDataDlg::IDC_EDIT_READ, "Edit", QRect(242, 18, 227, 172), kLog, 0, ""},
            {CLockDataDlg::IDC_EDIT_SPARE1, "Edit", QRect(7, 198, 80, 14), kField, 0, ""},
            {CLockDataDlg::IDC_EDIT_SPARE2, "Edit", QRect(95, 198, 80, 14), kField, 0, ""},
            {CLockDataDlg::IDC_CLEAR, "Button", QRect(419, 198, 50, 14),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, "Clear"},
        }};
}

// The performance counter's reading, in ticks of g_llPerformanceFrequency.
int64_t PerformanceCounter() {
    // The raw count of steady_clock ticks since its unspecified epoch, so only differences between
    // readings carry meaning.
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace

CLockDataDlg::CLockDataDlg(QWidget* parent)
    : CDialog(LockDataTemplate(), parent), m_editWrite(new QPlainTextEdit(this)),
      m_editRead(new QPlainTextEdit(this)) {
    for (QPlainTextEdit* log : {m_editWrite, m_editRead})
        log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AttachControl(IDC_EDIT_WRITE, m_editWrite);
    AttachControl(IDC_EDIT_READ, m_editRead);
    // Built once, hidden; ShowMonitor is what shows it.
    Create();
    hide();
}

bool CLockDataDlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    if (auto* clear = qobject_cast<QPushButton*>(GetDlgItem(IDC_CLEAR)))
        connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    return true;
}

void CLockDataDlg::OnClear() {
    m_editWrite->clear();
    m_editRead->clear();
}

void CLockDataDlg::ShowMonitor() {
    // Anything logged before the window is shown is discarded here.
    OnClear();
    show();
}

void CLockDataDlg::AppendWriteLog(const QString& text, int timestamp, int lineEnd) {
    Append(*m_editWrite, text, timestamp, lineEnd);
}

void CLockDataDlg::AppendReadLog(const QString& text, int timestamp, int lineEnd) {
    Append(*m_editRead, text, timestamp, lineEnd);
}

QString CLockDataDlg::GetWriteLog() const {
    return m_editWrite->toPlainText();
}

QString CLockDataDlg::GetReadLog() const {
    return m_editRead->toPlainText();
}

void CLockDataDlg::Append(QPlainTextEdit& log, const QString& text, int timestamp, int lineEnd) {
    QString all = log.toPlainText() + text;
    // Only the value 1 adds the stamp or the line end; for example, "AA" with both set to 1
    // becomes "AA (elapsed)\r\n", and any other value adds nothing.
    if (timestamp == 1)
        all += QStringLiteral(" (") + FormatElapsedSeconds(PerformanceCounter()) + ')';
    if (lineEnd == 1) all += QStringLiteral("\r\n");
    // The whole content is replaced on each append, so the cost grows with the log's length, and
    // the scroll position is reset.
    log.setPlainText(all);
    // Scrolls back to the end after the rewrite so the newest line stays in view.
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
}
