/*
 * Runs the firmware update dialog. Update loads the chosen file, drops the current device
 * connection, lists the USB devices and asks whether the WiFi device is reachable, then either
 * starts at once or offers a pop-up of the choices. A USB start that does not connect at once, and
 * every network start, leave the opening to the timer thread, which retries every 500 ms;
 * kMsgReopenResult then reaches OnReopenResult, which starts the update on the user-interface
 * thread. While open, the dialog is the progress display: tip text crosses threads under
 * m_tipLock, and bar values travel inside posted messages. Status word kStatusReopenPending marks
 * a retry in progress and blocks a second start.
 */
#include "UpgradeDlg.h"

#include "AfxMessageBox.h"
#include "ButtonRadio.h"
#include "DrawingObjects.h"
#include "FirmwareTexts.h"
#include "FirmwareUpdate.h"
#include "GradientProgressCtrl.h"
#include "LinkState.h"
#include "Net_Socket.h"
#include "SerialPort.h"
#include "SxGroupBox.h"
#include "TransparentStatic.h"
#include "UpdateLink.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The retry period of the update timer.
constexpr int kRetryMs = 500;
// The dialog's size once it has started: only the upper row of controls shows.
constexpr QSize kVisibleSize(397, 160);

// The entries without kVisible (the link group, both labels, the three radios and the port list)
// start hidden, so only the file row, tip, bar and buttons are ever seen.
DialogTemplate UpgradeTemplate() {
    constexpr DWORD kButton = kVisible | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kRadio = WS_CHILD | WS_TABSTOP | BS_AUTORADIOBUTTON;
    return DialogTemplate{
        CUpgradeDlg::IDD,
        9,
        QSize(223, 158),
        QString::fromUtf8("软件升级"),
        {
            {CUpgradeDlg::IDC_EDIT_FILE, "Edit", QRect(7, 12, 152, 13),
             kVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, ""},
            {CUpgradeDlg::IDC_BROWSE, "Button", QRect(164, 11, 52, 15), kButton, 0, "Browse file"},
            {CUpgradeDlg::IDC_TIP, "CTransparentStatic", QRect(7, 31, 209, 10),
             kVisible | SS_CENTER, 0, ""},
            {CUpgradeDlg::IDC_PROGRESS, "CGradientProgressCtrl", QRect(7, 43, 209, 11), kVisible, 0,
             ""},
            {CUpgradeDlg::IDC_UPDATE, "Button", QRect(46, 59, 52, 15), kButton, 0, "Update"},
            {CUpgradeDlg::IDC_QUIT, "Button", QRect(125, 59, 52, 15), kButton, 0, "Cancel"},
            {CUpgradeDlg::IDC_GROUP_FILE, "CSxGroupBox", QRect(4, 90, 215, 26), kVisible, 0,
             "Hex File"},
            {CUpgradeDlg::IDC_GROUP_LINK, "CSxGroupBox", QRect(4, 120, 215, 34), WS_CHILD, 0,
             "Communication interface"},
            {CUpgradeDlg::IDC_LABEL_FILE, "CTransparentStatic", QRect(10, 101, 60, 10), WS_CHILD, 0,
             "Hex File"},
            {CUpgradeDlg::IDC_LABEL_TOOL, "CTransparentStatic", QRect(10, 134, 60, 10), WS_CHILD, 0,
             "Update Tool"},
            {CUpgradeDlg::IDC_RADIO_USB, "CButtonRadio", QRect(74, 134, 34, 10), kRadio | WS_GROUP,
             0, "USB"},
            {CUpgradeDlg::IDC_RADIO_WIFI, "CButtonRadio", QRect(112, 134, 36, 10), kRadio, 0,
             "WIFI"},
            {CUpgradeDlg::IDC_RADIO_COM, "CButtonRadio", QRect(152, 134, 34, 10), kRadio, 0, "COM"},
            {CUpgradeDlg::IDC_COMBO_COM, "ComboBox", QRect(150, 100, 62, 60), WS_CHILD | WS_TABSTOP,
             0, ""},
        }};
}

// The texts set at start, by the language: Chinese and English (none keeps the resource text).
struct ControlText {
    int id;
    const char16_t* chinese;
    const char16_t* english;
};
// A null text keeps the template's text: in English, Browse and Update keep "Browse file" and
// "Update", while the file group's "Hex File" becomes "Update File".
constexpr ControlText kControlTexts[] = {
    {CUpgradeDlg::IDC_GROUP_LINK, u"通信接口", u"Communication interface"},
    {CUpgradeDlg::IDC_LABEL_TOOL, u"通信接口", u"Communication interface"},
    {CUpgradeDlg::IDC_GROUP_FILE, u"Hex文件", u"Update File"},
    {CUpgradeDlg::IDC_LABEL_FILE, u"Hex文件", u"Hex File"},
    {CUpgradeDlg::IDC_BROWSE, u"浏览文件", nullptr},
    {CUpgradeDlg::IDC_UPDATE, u"更新", nullptr},
    {CUpgradeDlg::IDC_QUIT, u"退出", u"Quit"},
};
constexpr TextPair TextCaption{u"设备固件更新", u"Device Firmware Update"};
constexpr TextPair TextQuitQuestion{
    u"更新未完成，强行退出会损坏设备，是否退出?",
    u"Update is not completed, will be forced to exit the damaged equipment, whether to exit?"};
constexpr TextPair TextNoConnection{u"没有连接可以打开", u"No connection can be opened"};

// One chooser for the whole program, shared by every dialog; it stays empty until SetPopupChooser
// fills it, and while it is empty Popup runs the QMenu.
CUpgradeDlg::PopupChooser& Chooser() {
    static CUpgradeDlg::PopupChooser chooser;
    return chooser;
}

// Each action carries its command id in its data. A menu closed without a choice makes exec return
// null, so the result is 0, which no menu id uses.
int RunMenu(const CUpgradeDlg::MenuItems& items, const QPoint& at) {
    QMenu menu;
    for (const auto& [id, text] : items)
        menu.addAction(text)->setData(id);
    const QAction* chosen = menu.exec(at);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

bool IsSet(int word) {
    return g_nStatus[word] != 0;
}

} // namespace

// An empty function puts the QMenu back for later pop-ups.
void CUpgradeDlg::SetPopupChooser(PopupChooser chooser) {
    Chooser() = std::move(chooser);
}

CUpgradeDlg::CUpgradeDlg(CUpdateLink& link, CFirmwareUpdate& update, CUpdateProgress& progress,
                         CUpgradeViewOps& view, QWidget* parent)
    : CDialog(UpgradeTemplate(), parent), m_link(link), m_update(update), m_progress(progress),
      m_view(view), m_pTip(new CTransparentStatic(this)),
      m_pProgress(new CGradientProgressCtrl(this)), m_pGroupFile(new CSxGroupBox(this)),
      m_pGroupLink(new CSxGroupBox(this)), m_pLabelFile(new CTransparentStatic(this)),
      m_pLabelTool(new CTransparentStatic(this)), m_pRadios{new CButtonRadio(this),
                                                            new CButtonRadio(this),
                                                            new CButtonRadio(this)} {
    // The custom-class controls are created above and handed over under their template ids; the
    // plain Edit, Button and ComboBox entries are not, and are reached through GetDlgItem.
    AttachControl(IDC_TIP, m_pTip);
    AttachControl(IDC_PROGRESS, m_pProgress);
    AttachControl(IDC_GROUP_FILE, m_pGroupFile);
    AttachControl(IDC_GROUP_LINK, m_pGroupLink);
    AttachControl(IDC_LABEL_FILE, m_pLabelFile);
    AttachControl(IDC_LABEL_TOOL, m_pLabelTool);
    AttachControl(IDC_RADIO_USB, m_pRadios[0]);
    AttachControl(IDC_RADIO_WIFI, m_pRadios[1]);
    AttachControl(IDC_RADIO_COM, m_pRadios[2]);
}

CUpgradeDlg::~CUpgradeDlg() {
    // The link's threads stop writing here before the controls go.
    m_progress.Attach(nullptr);
    // A pending open is cancelled before the timer thread is destroyed, the same order OnQuit
    // uses.
    if (m_pThread) m_link.CancelPendingOpen();
    m_pThread.reset();
}

// The default only forwards; LoadFile treats any non-zero result as loaded.
int CUpgradeViewOps::LoadUpdateFile(CFirmwareUpdate& update) {
    return update.LoadUpdateFile();
}

// --- Start ----------------------------------------------------------------------------------

bool CUpgradeDlg::OnInitDialog() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);

    FillSerialPortList();
    SetTexts();
    // The open callback holds the link by reference, so the thread has to go before the link does:
    // OnQuit and the destructor both reset it.
    m_pThread = std::make_unique<CUpData_Thread>(
        [&link = m_link](int quiet) { return link.OpenForUpdate(quiet); });
    m_pThread->SetNotifyWnd(&m_self);
    // No timer runs yet, so a leftover pending mark from an earlier run would wrongly block
    // Update.
    g_nStatus[kStatusReopenPending] = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_FILE)))
        edit->setText(UpdateFilePath.Get());
    m_pProgress->ShowPercent(true);
    m_pTip->SetTextColor(QColor(255, 0, 0));
    m_pTip->SetText(QString());
    // From here on the link's threads may call ShowTip and ShowBar on this dialog.
    m_progress.Attach(this);
    setFixedSize(kVisibleSize);

    const std::pair<int, void (CUpgradeDlg::*)()> buttons[] = {
        {IDC_UPDATE, &CUpgradeDlg::OnUpdateButton},
        {IDC_BROWSE, &CUpgradeDlg::OnBrowseFile},
        {IDC_QUIT, &CUpgradeDlg::OnQuit},
    };
    for (const auto& entry : buttons)
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(entry.first))) {
            // Without auto-default, Enter cannot click whichever button holds the focus; with the
            // key handling below, Enter never starts or quits anything.
            button->setAutoDefault(false);
            const auto handler = entry.second;
            connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        }
    // Connected after the first fill, so the name set by FillSerialPortList is not overwritten
    // during start.
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMBO_COM)))
        connect(list, &QComboBox::currentTextChanged, this,
                [this](const QString& name) { m_strSerialPort = name; });
    return true;
}

void CUpgradeDlg::FillSerialPortList() {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMBO_COM));
    if (list == nullptr) return;
    // Clearing and refilling would emit several text changes; with signals blocked, the name is
    // set once at the end.
    const QSignalBlocker quiet(list);
    QList<SerialPortInfo> ports;
    EnumSerialPorts(ports, false);
    list->clear();
    list->addItems(SerialPortListEntries(ports));
    const int remembered = list->findText(m_strSerialPort);
    // The remembered port stays chosen while it is still listed, otherwise the first entry is
    // chosen; with no ports the combo is empty and the name becomes an empty string.
    list->setCurrentIndex(remembered >= 0 ? remembered : 0);
    m_strSerialPort = list->currentText();
}

void CUpgradeDlg::SetTexts() {
    // Language 1 is Chinese; any other value takes the English column.
    const bool chinese = g_nLanguage == 1;
    setWindowTitle(TextCaption.Text(g_nLanguage));
    for (const ControlText& t : kControlTexts) {
        const char16_t* text = chinese ? t.chinese : t.english;
        if (text == nullptr) continue;
        QWidget* control = GetDlgItem(t.id);
        // Each kind of control has its own way to take text: group boxes a caption, transparent
        // statics their text, and the rest their window text.
        if (auto* group = dynamic_cast<CSxGroupBox*>(control))
            group->SetCaption(QString::fromUtf16(text));
        else if (auto* label = dynamic_cast<CTransparentStatic*>(control))
            label->SetText(QString::fromUtf16(text));
        else
            ::SetWindowText(control, QString::fromUtf16(text));
    }
}

QString CUpgradeDlg::FilePath() const {
    const auto* edit = qobject_cast<const QLineEdit*>(GetDlgItem(IDC_EDIT_FILE));
    return edit != nullptr ? edit->text() : QString();
}

// --- The update's tip and bar -----------------------------------------------------------------

void CUpgradeDlg::ShowTip(const QString& text) {
    {
        std::lock_guard lock(m_tipLock);
        // Only the latest text is kept: several tips handed in before the handler runs show just
        // the last one.
        m_strTip = text;
    }
    ::PostMessage(this, kMsgShowTip);
}

// Position and upper bound travel in the message itself, so each post keeps its own pair.
void CUpgradeDlg::ShowBar(int pos, int upper) {
    ::PostMessage(this, kMsgShowBar, static_cast<WPARAM>(pos), upper);
}

LRESULT CUpgradeDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kMsgShowTip: {
        QString text;
        {
            std::lock_guard lock(m_tipLock);
            text = m_strTip;
        }
        m_pTip->SetText(text);
        return 0;
    }
    case kMsgShowBar:
        // The range is reset only when the upper bound changes; for example, upper 200 and then
        // pos 50 leaves the bar at a quarter.
        if (m_pProgress->GetUpper() != lParam) m_pProgress->SetRange(0, static_cast<int>(lParam));
        m_pProgress->SetPos(static_cast<int>(wParam));
        return 0;
    case kMsgReopenResult:
        OnReopenResult(lParam);
        return 0;
    // closeEvent posts this, so the frame's close button goes through OnQuit and may be refused.
    case WM_CLOSE:
        OnQuit();
        return 0;
    case WM_COMMAND:
        // The command id travels in the low word, as a menu command does.
        OnPopupCommand(static_cast<int>(LOWORD(wParam)));
        return 0;
    default:
        return CDialog::OnMessage(msg, wParam, lParam);
    }
}

// --- Update ---------------------------------------------------------------------------------

int CUpgradeDlg::Popup(const MenuItems& items) {
    // At the Update button's left edge, 2 pixels below it.
    const QWidget* button = GetDlgItem(IDC_UPDATE);
    const QPoint at = button->mapToGlobal(QPoint(0, button->height() + 2));
    return Chooser() ? Chooser()(items, at) : RunMenu(items, at);
}

void CUpgradeDlg::OnUpdateButton() {
    // A start is refused while firmware mode is on or a retry is pending, that is, while an update
    // or its opening runs.
    g_nStatus[kStatusReadyWait] = 0;
    if (IsSet(kStatusFirmwareMode) || IsSet(kStatusReopenPending)) return;
    // A file that cannot be used leaves the working link as it was.
    if (!LoadFile()) return;
    m_link.DisconnectDevice();
    m_devices = m_view.EnumerateHidDevices();
    const bool reachable = m_view.IsReachable();
    // At most 101 devices are offered, keeping the device ids within 6600..6700.
    const int count = static_cast<int>(std::min<qsizetype>(m_devices.size(), kMaxDeviceItems));
    MenuItems items;
    // For example, one device with a reachable WiFi device gives the menu USB / device IP; three
    // devices and no WiFi give USB1..USB3 with ids 6600..6602. One device alone starts USB at
    // once, no device with WiFi starts the network, and neither shows the no-connection box.
    if (count == 1 && reachable) {
        items = {{ID_MENU_USB, QStringLiteral("USB")}, {ID_MENU_NETWORK, g_strDeviceIp.Get()}};
    } else if (count > 1) {
        for (int i = 0; i < count; ++i)
            items.emplace_back(ID_MENU_DEVICE_FIRST + i, QStringLiteral("USB%1").arg(i + 1));
        if (reachable) items.emplace_back(ID_MENU_NETWORK, g_strDeviceIp.Get());
    }
    if (!items.empty()) {
        if (const int chosen = Popup(items)) OnPopupCommand(chosen);
    } else if (count == 1) {
        StartUsbUpdate(m_devices.front());
    } else if (reachable) {
        StartNetworkUpdate();
    } else {
        AfxMessageBox(TextNoConnection.Text(), MB_OK, kBoxPromptTimed);
    }
}

void CUpgradeDlg::OnPopupCommand(int id) {
    if (id == ID_MENU_NETWORK) {
        StartNetworkUpdate();
    } else if (id == ID_MENU_USB && !m_devices.isEmpty()) {
        StartUsbUpdate(m_devices.front());
    } else if (id >= ID_MENU_DEVICE_FIRST && id - ID_MENU_DEVICE_FIRST < m_devices.size()) {
        StartUsbUpdate(m_devices.at(id - ID_MENU_DEVICE_FIRST));
    }
}

bool CUpgradeDlg::LoadFile() {
    // The edit's text becomes the stored path first, so a path typed by hand is the one loaded.
    UpdateFilePath.Set(FilePath());
    return m_view.LoadUpdateFile(m_update) != 0;
}

void CUpgradeDlg::StartUsbUpdate(const QString& path) {
    g_bUpdateAbort = 0;
    g_nStatus[kStatusReopenPending] = 0;
    if (!LoadFile()) return;
    m_link.DisconnectDevice();
    g_nLinkType = kLinkUsb;
    // The range first: the first answers may come before the connection call returns.
    m_progress.SetRange(m_update.ProgressRange());
    m_nOpenResult = m_link.ConnectUsbDeviceForUpdate(path);
    // A non-zero result means the device connected at once and needs no retry; without a timer
    // thread nothing retries and no pending mark is set.
    if (m_nOpenResult || !m_pThread) return;
    m_pThread->StartTimer(kRetryMs);
    // Set only once the timer runs; while it is set, Update is refused until OnReopenResult or
    // Quit clears it.
    g_nStatus[kStatusReopenPending] = 1;
}

void CUpgradeDlg::StartNetworkUpdate() {
    g_bUpdateAbort = 0;
    g_nStatus[kStatusReopenPending] = 0;
    if (!LoadFile()) return;
    m_link.DisconnectDevice();
    g_nLinkType = kLinkWifi;
    m_progress.SetRange(m_update.ProgressRange());
    // The connection waits for a ping: the timer thread makes it and reports 1224, retrying when
    // it fails, so that this thread never waits for the network.
    m_nOpenResult = 0;
    if (!m_pThread) return;
    // The link is told an open is coming before the pending mark and the immediate first attempt.
    m_link.BeginUpdateOpen();
    g_nStatus[kStatusReopenPending] = 1;
    m_pThread->OpenNow(kRetryMs);
}

void CUpgradeDlg::OnReopenResult(LPARAM result) {
    // The timer thread opened the link (or gave up); only this thread starts the update on it.
    const int started = m_link.CompleteReconnect(result != 0 ? 1 : 0, 0);
    m_nOpenResult = started;
    // Only a started update stops the timer; if the link opened but the update did not start, the
    // timer keeps running.
    if (started) {
        m_progress.SetRange(m_update.ProgressRange());
        if (m_pThread) m_pThread->StopTimer();
    }
    // Cleared in every case, so Update can be used again after either outcome.
    g_nStatus[kStatusReopenPending] = 0;
    if (result == 0) m_pTip->SetText(TextUpdateFailed.Text());
}

// --- Browse and Quit --------------------------------------------------------------------------

void CUpgradeDlg::OnBrowseFile() {
    m_view.BrowseUpdateFile();
    // The edit is refreshed from the stored path even on Cancel, so text typed into it without
    // Browse is replaced.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_EDIT_FILE)))
        edit->setText(UpdateFilePath.Get());
}

void CUpgradeDlg::OnQuit() {
    // Only during firmware mode does Quit ask; answering No leaves the dialog open and the update
    // running.
    if (IsSet(kStatusFirmwareMode)) {
        const int language = g_nLanguage;
        const int answer =
            AfxMessageBox(TextQuitQuestion.Text(language), MB_YESNO,
                          language == 1 ? kCaptionWarningChinese : kCaptionWarningEnglish);
        if (answer != IDYES) return;
        // The abort flag is up only while the link is cancelled, then lowered so that a later
        // start begins clean.
        g_bUpdateAbort = 1;
        m_link.CancelUpdateLink();
        g_bUpdateAbort = 0;
    }
    if (IsSet(kStatusReopenPending) && m_pThread) m_pThread->StopTimer();
    // A retry under way gives up at once, so ending the timer thread does not wait for it.
    m_link.CancelPendingOpen();
    m_pThread.reset();
    // Detached before the dialog ends, so no thread calls ShowTip or ShowBar on a closing window.
    m_progress.Attach(nullptr);
    EndDialog(IDCANCEL);
}

// --- Keys -----------------------------------------------------------------------------------

void CUpgradeDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape only take the focus to the dialog; they neither start nor close anything.
    if (!KeepEnterAndEscape(event)) CDialog::keyPressEvent(event);
}

bool CUpgradeDlg::focusNextPrevChild(bool) {
    // Reporting the move as handled while moving nothing keeps Tab from changing the focus.
    return true; // Tab does not move between the controls
}

void CUpgradeDlg::reject() {
    // Escape reaches here too: it does not close the dialog.
    setFocus();
}

void CUpgradeDlg::closeEvent(QCloseEvent* event) {
    // The frame's close button asks as Quit does.
    event->ignore();
    ::PostMessage(this, WM_CLOSE);
}

int CUpgradeDlg::OpenUpgradeDialog(CUpdateLink& link, CFirmwareUpdate& update,
                                   CUpdateProgress& progress, CUpgradeViewOps& view) {
    CUpgradeDlg dlg(link, update, progress, view);
    // The pending mark is cleared on both sides of the modal run, and afterwards firmware mode is
    // switched off and the progress detached, whatever way the dialog ended.
    g_nStatus[kStatusReopenPending] = 0;
    const int result = dlg.DoModal();
    g_nStatus[kStatusReopenPending] = 0;
    SetFirmwareMode(0);
    progress.Attach(nullptr);
    return result;
}
