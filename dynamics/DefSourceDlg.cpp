/*
 * Shows a small dialog for choosing the source used at power-up and stores that choice in one byte
 * of system_play_type. OnInitDialog fills the picker from the item table, reads the byte under the
 * model lock and selects the matching item. A later pick arrives as kMsgDropListSelect and is
 * mapped back to a value. That value is written under the lock only if it differs, and a
 * play-settings command then goes to the owner.
 */
#include "DefSourceDlg.h"

#include "DrawingObjects.h"
#include "DynamicsOwner.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <QPainter>

namespace {

constexpr int kBootSourceByte = 1; // of system_play_type
constexpr int kPlaySettingsCommand = 8;

struct BootSourceItem {
    const char* chinese;
    const char* english;
    int value;
};

// In list order.
constexpr BootSourceItem kBootSourceItems[] = {
    {"数字", "S/PDIF", 0},
    {"低电平", "AUX", 3},
    {"高电平", "Hi.Level", 1},
};

DialogTemplate DefSourceTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    return {
        CDefSourceDlg::IDD,
        8,
        QSize(170, 72),
        QStringLiteral("Boot default source"),
        {
            {CDefSourceDlg::IDC_PROMPT, "CTransparentStatic", QRect(12, 8, 150, 24), kShown, 0, {}},
            {CDefSourceDlg::IDC_SOURCE,
             "CComBoxBtn",
             QRect(52, 40, 64, 14),
             kShown | WS_TABSTOP,
             0,
             {}},
        }};
}

QString Localised(const char* chinese, const char* english) {
    return QString::fromUtf8(g_nLanguage.load() == 1 ? chinese : english);
}

} // namespace

CDefSourceDlg::CDefSourceDlg(QWidget* parent) : CDialog(DefSourceTemplate(), parent) {
    AttachControl(IDC_PROMPT, &m_prompt);
    AttachControl(IDC_SOURCE, &m_picker);
}

// Value 3 gives item 1; a value found in no entry gives -1.
int CDefSourceDlg::ItemOfSource(int value) {
    for (int i = 0; i < int(std::size(kBootSourceItems)); ++i)
        if (kBootSourceItems[i].value == value) return i;
    return -1;
}

int CDefSourceDlg::SourceOfItem(int item) {
    // No selection (-1) falls back to 0, the value of item 0.
    if (item < 0 || item >= int(std::size(kBootSourceItems))) return 0;
    return kBootSourceItems[item].value;
}

bool CDefSourceDlg::OnInitDialog() {
    m_picker.SetBitmaps(1148, 1147);
    m_picker.CreateList(this, kNotifyId);
    m_picker.ResetContent();
    m_picker.EnableMoveNotify(true);
    m_prompt.setFont(ProgramFont(FontPanel14));
    m_prompt.SetTextColor(QColor(73, 72, 72));
    m_prompt.SetText(
        Localised("请选择开机默认音源：", "Please select the default source \nfor powering up:"));
    setWindowTitle(Localised("开机默认音源", "Boot default source"));
    for (const BootSourceItem& item : kBootSourceItems)
        m_picker.AddString(Localised(item.chinese, item.english));
    int stored = 0;
    {
        ModelGuard guard(ModelLock());
        // The byte is copied while the lock is held, and the picker is updated after the guard
        // releases it.
        stored = system_play_type[kBootSourceByte];
    }
    // A byte of no known source leaves the picker without a selection.
    if (const int item = ItemOfSource(stored); item >= 0) m_picker.SetCurSel(item);
    return true;
}

LRESULT CDefSourceDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgDropListSelect) {
        // Selections from any other list arriving with this message are ignored but still
        // consumed.
        if (int(wParam) == kNotifyId) OnSourceChosen();
        return 0;
    }
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CDefSourceDlg::OnSourceChosen() {
    const int value = SourceOfItem(m_picker.GetCurSel());
    {
        ModelGuard guard(ModelLock());
        // An unchanged value returns early, so no command is sent.
        if (system_play_type[kBootSourceByte] == value) return;
        system_play_type[kBootSourceByte] = static_cast<uint8_t>(value);
    }
    // The command goes out after the guard has released the lock.
    if (m_pOwner) m_pOwner->SendCommand(kPlaySettingsCommand, 0);
}

void CDefSourceDlg::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), kDialogBackColor);
    CDialog::paintEvent(event);
}
