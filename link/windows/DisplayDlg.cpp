/*
 * Shows a small progress window during transfers and polls g_bTransfer on a 200 ms timer.
 * ShowTransmission disables the owner named by the selector, sets the label and title by language
 * and factory mode, centres the window over the view and starts the timer. Each tick makes the
 * label blink blue and red while the flag is set, and the first tick after the flag is cleared
 * ends through HideTransmission, which re-enables the owner and resets the state. For the factory
 * variant, BeginFactoryReset has to come before ShowTransmission, and the ticks drive its bar.
 * Neither keys nor close requests hide the window; only HideTransmission and DestroyDisplay do.
 */
#include "DisplayDlg.h"

#include "FontStatic.h"
#include "GradientProgressCtrl.h"
#include "LinkState.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

const QColor kBackground{229, 229, 229};
const QColor kLabelBack{230, 230, 230};
const QColor kLabelBlue{0, 0, 128};
const QColor kLabelRed{255, 0, 0};
constexpr int kLabelHeight = 18;
const QPoint kStartPlace{500, 400};

// A text in the current language: [0] English, [1] Chinese.
struct Pair {
    const char* en;
    const char* zh;
    // The language is read at each call, so a change takes effect the next time the text is used.
    QString Text() const { return QString::fromUtf8(g_nLanguage.load() == 1 ? zh : en); }
};
constexpr Pair kTransferCaption{"Data transmission", "数据传输"};
constexpr Pair kFactoryCaption{"Advanced", "高级"};
constexpr Pair kFactoryLabel{"Load factory defaults", "正在恢复出厂设置"};
constexpr Pair kFactoryDone{"Load factory default success", "恢复出厂设置成功"};
constexpr Pair kTransferDone{"End of data transmission", "数据传输结束"};

DialogTemplate DisplayTemplate() {
    return DialogTemplate{CDisplayDlg::IDD,
                          10,
                          QSize(191, 50),
                          "Data transmission",
                          {
                              {CDisplayDlg::IDC_LABEL, "CFontStatic", QRect(8, 7, 175, 14),
                               WS_CHILD | WS_VISIBLE, 0, ""},
                              {CDisplayDlg::IDC_PROGRESS, "CGradientProgressCtrl",
                               QRect(8, 28, 175, 12), WS_CHILD | WS_VISIBLE, 0, ""},
                          }};
}

} // namespace

CDisplayDlg::CDisplayDlg(QWidget* view)
    : CDialog(DisplayTemplate(), nullptr), m_pLabel(new CFontStatic(this)),
      m_pProgress(new CGradientProgressCtrl(this)), m_pView(view) {
    // A caption and a modal frame, no system menu: the window offers no way to close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    AttachControl(IDC_LABEL, m_pLabel);
    AttachControl(IDC_PROGRESS, m_pProgress);
    // Built once and kept hidden until ShowTransmission.
    Create();
    hide();
}

CDisplayDlg::~CDisplayDlg() {
    // A window deleted while it shows must not leave its owner disabled.
    if (isVisible()) EnableOwner(true);
}

bool CDisplayDlg::OnInitDialog() {
    m_pLabel->SetFont(QString(), kLabelHeight, kLabelBlue, CFontStatic::FS_CENTER);
    m_pLabel->SetBackgroundColor(kLabelBack);
    m_strTexts[0] = QString::fromUtf8(kTransferCaption.en);
    // The transfer label kept in its own pair, apart from kTransferCaption; ShowTransmission picks
    // one by language.
    m_strTexts[1] = QString::fromUtf8("数据正在传输中");
    m_nOwner = kOwnerView;
    m_bFactory = 0;
    return true;
}

QWidget* CDisplayDlg::OwnerWindow(int selector) const {
    // The QPointer yields nullptr once the view is deleted, so nothing is enabled or disabled
    // then.
    if (selector == kOwnerView) return m_pView.data();
    // In factory mode selector 1 names no window.
    if (selector == kOwnerPresetDialog && !m_bFactory && m_presetDialog) return m_presetDialog();
    return nullptr;
}

void CDisplayDlg::EnableOwner(bool enable) {
    if (QWidget* owner = OwnerWindow(m_nOwner)) owner->setEnabled(enable);
}

void CDisplayDlg::PlaceOverOwner() {
    // A fixed place used when the view no longer exists.
    move(kStartPlace);
    if (!m_pView) return;
    const QRect area = m_pView->window()->frameGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CDisplayDlg::ShowTransmission(int owner) {
    m_nOwner = owner;
    if (m_bFactory) {
        m_pLabel->SetText(kFactoryLabel.Text());
        setWindowTitle(kFactoryCaption.Text());
    } else {
        m_pLabel->SetText(m_strTexts[g_nLanguage.load() == 1 ? 1 : 0]);
        setWindowTitle(kTransferCaption.Text());
    }
    // The owner comes from the selector just stored; in factory mode selector 1 disables nothing.
    EnableOwner(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    PlaceOverOwner();
    // Starts at 1 so that the first tick turns the label red.
    m_bBlink = 1;
    show();
    SetTimer(kTimerId, kTimerMs);
}

void CDisplayDlg::BeginFactoryReset() {
    m_bFactory = 1;
    // ShowTransmission never touches the bar, so its range and position are set only here.
    m_pProgress->SetRange(0, kFactoryUpper);
    m_pProgress->SetPos(0);
}

void CDisplayDlg::HideTransmission() {
    KillTimer(kTimerId);
    // Enabling runs before m_nOwner is reset, so the window that was disabled is the one enabled
    // again.
    EnableOwner(true);
    m_nOwner = kOwnerView;
    // Clearing factory mode makes the next ShowTransmission an ordinary transfer.
    m_bFactory = 0;
    m_bBlink = 0;
    hide();
}

void CDisplayDlg::DestroyDisplay() {
    // Unlike HideTransmission, this keeps the owner selector and the factory mode.
    KillTimer(kTimerId);
    EnableOwner(true);
    hide();
}

void CDisplayDlg::OnTimer(UINT id) {
    if (id != kTimerId) return;
    if (g_bTransfer.load()) {
        m_bBlink = !m_bBlink;
        m_pLabel->SetTextColor(m_bBlink ? kLabelBlue : kLabelRed);
        if (m_bFactory) FactoryTickRunning();
        return;
    }
    if (m_bFactory)
        FactoryTickEnded();
    else
        EndTransmission(kTransferDone.Text());
}

// While the device works the bar creeps one step per tick up to two short of its end.
void CDisplayDlg::FactoryTickRunning() {
    // The count is re-read from the bar on each tick; with upper 110 the bar climbs to 108 and
    // stays there.
    m_nFactoryCount = m_pProgress->GetPos();
    if (m_nFactoryCount < m_pProgress->GetUpper() - 2) ++m_nFactoryCount;
    m_pProgress->SetPos(m_nFactoryCount);
}

// After the device has answered the bar jumps to its end and the window stays twelve ticks more.
void CDisplayDlg::FactoryTickEnded() {
    const int upper = m_pProgress->GetUpper();
    // With upper 110, the first tick sets the count to 110 and fills the bar, ticks two to twelve
    // raise it to 121, and the thirteenth tick ends the window.
    if (m_nFactoryCount > upper + 10) {
        EndTransmission(kFactoryDone.Text());
    } else if (m_nFactoryCount >= upper) {
        ++m_nFactoryCount;
    } else {
        m_nFactoryCount = upper;
        m_pProgress->SetPos(upper);
    }
}

void CDisplayDlg::EndTransmission(const QString& text) {
    // The window hides straight away, and the next ShowTransmission replaces this text.
    m_pLabel->SetText(text);
    HideTransmission();
}

void CDisplayDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The background is filled before the base painting so the controls draw on top of it.
    painter.fillRect(rect(), kBackground);
    CDialog::paintEvent(event);
}

void CDisplayDlg::keyPressEvent(QKeyEvent* event) {
    // No key reaches the dialog's own handling; Enter and Escape only focus the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        setFocus();
        break;
    default:
        break;
    }
    // Every key is accepted, so none reaches the parent or the dialog's default buttons.
    event->accept();
}

void CDisplayDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open however a close is requested.
    event->ignore();
}
