/*
 * Builds the link-choice dialog from a template defined in code and switches to Chinese captions
 * when g_nLanguage is 1. It preselects the radio for the current g_nLinkType and fills the COM
 * list from the serial-port enumeration. Radio clicks only enable or disable the port list, and
 * the combo keeps m_strComPort in step with its selection. On "Link", OnOK reads the radios back,
 * writes the choice to g_nLinkType and the same-link flag to g_nStatus, and ends with IDOK.
 */
#include "ConnectDlg.h"

#include "AfxMessageBox.h"
#include "ButtonRadio.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "SerialPort.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

namespace {

// Status word 18: 1 when the last choice was the link type already in use.
constexpr int kStatusSameLink = 18;

// The order matches m_radios and the link type minus one: index 0 USB, 1 WiFi, 2 COM.
constexpr int kRadioIds[] = {CConnectDlg::IDC_RADIO_USB, CConnectDlg::IDC_RADIO_WIFI,
                             CConnectDlg::IDC_RADIO_COM};

DialogTemplate ConnectTemplate() {
    // Only the first radio has WS_GROUP, so the three form one exclusive group; the combo's
    // WS_GROUP starts the next group.
    constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    return DialogTemplate{
        CConnectDlg::IDD,
        9,
        QSize(190, 112),
        "Link",
        {
            {CConnectDlg::IDC_RADIO_USB, "Button", QRect(18, 12, 160, 12), kRadio | WS_GROUP, 0,
             "Use the USB connect to the device"},
            {CConnectDlg::IDC_RADIO_WIFI, "Button", QRect(18, 30, 160, 12), kRadio, 0,
             "Use the WIFI connect to the device"},
            {CConnectDlg::IDC_RADIO_COM, "Button", QRect(18, 48, 160, 12), kRadio, 0,
             "Use the COM connect to the device"},
            {CConnectDlg::IDC_COMBO_COM, "ComboBox", QRect(30, 64, 90, 13),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_DISABLED, 0, ""},
            {CConnectDlg::IDC_LINK, "Button", QRect(70, 88, 50, 15),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, "Link"},
        }};
}

struct Captions {
    int id;
    const char* chinese;
};
// Looked up by control id; the combo has no caption, so it has no entry.
constexpr Captions kChineseCaptions[] = {
    {CConnectDlg::IDC_RADIO_USB, "使用USB连接到设备"},
    {CConnectDlg::IDC_RADIO_WIFI, "使用WIFI无线连接到设备"},
    {CConnectDlg::IDC_RADIO_COM, "使用COM连接到设备"},
    {CConnectDlg::IDC_LINK, "联机"},
};
const char* const kChineseTitle = "联机";

} // namespace

// m_radios[i] becomes the control of kRadioIds[i], which DoDataExchange and the clicked
// connections rely on.
CConnectDlg::CConnectDlg(QWidget* parent) : CDialog(ConnectTemplate(), parent) {
    for (size_t index = 0; index < m_radios.size(); ++index) {
        m_radios[index] = new CButtonRadio(this);
        AttachControl(kRadioIds[index], m_radios[index]);
    }
}

QComboBox* CConnectDlg::PortList() const {
    return qobject_cast<QComboBox*>(GetDlgItem(IDC_COMBO_COM));
}

bool CConnectDlg::OnInitDialog() {
    // The dialog background brush; the radio buttons' text in black.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);
    for (CButtonRadio* radio : m_radios)
        radio->SetTextColor(QColor(0, 0, 0));
    if (g_nLanguage == 1) {
        for (const Captions& c : kChineseCaptions)
            ::SetWindowText(GetDlgItem(c.id), QString::fromUtf8(c.chinese));
        setWindowTitle(QString::fromUtf8(kChineseTitle));
    }

    const int linkType = g_nLinkType;
    // Any link type outside the range leaves m_nLink at -1, so no radio is checked; with USB 1 to
    // COM 3 as in OnOK, type 3 gives index 2.
    if (linkType >= kLinkUsb && linkType <= kLinkSerial) m_nLink = linkType - 1;
    PortList()->setEnabled(linkType == kLinkSerial);
    // The list is filled before the handlers are connected, so the initial selection never runs
    // OnSelchangeComboCom.
    FillPortList();
    DoDataExchange(true);

    connect(m_radios[0], &QRadioButton::clicked, this, [this] { OnRadioUsb(); });
    connect(m_radios[1], &QRadioButton::clicked, this, [this] { OnRadioWifi(); });
    connect(m_radios[2], &QRadioButton::clicked, this, [this] { OnRadioCom(); });
    connect(PortList(), &QComboBox::currentIndexChanged, this, [this] { OnSelchangeComboCom(); });
    if (auto* link = qobject_cast<QPushButton*>(GetDlgItem(IDC_LINK))) {
        link->setDefault(true);
        // setDefault lets Enter trigger the same OnOK as a click.
        connect(link, &QPushButton::clicked, this, [this] { OnOK(); });
    }
    return true;
}

// Writing checks only the radio whose index equals m_nLink; reading keeps the last checked index,
// or -1 when none is checked.
void CConnectDlg::DoDataExchange(bool toControls) {
    const int count = static_cast<int>(m_radios.size());
    if (toControls) {
        for (int index = 0; index < count; ++index)
            m_radios[index]->setChecked(index == m_nLink);
        return;
    }
    m_nLink = -1;
    for (int index = 0; index < count; ++index)
        if (m_radios[index]->isChecked()) m_nLink = index;
}

void CConnectDlg::FillPortList() {
    QComboBox* list = PortList();
    // Blocks the signals so that clearing and refilling cannot call OnSelchangeComboCom and
    // overwrite m_strComPort before it is looked up.
    const QSignalBlocker quiet(list);
    list->clear();
    QList<SerialPortInfo> ports;
    EnumSerialPorts(ports, false);
    list->addItems(SerialPortListEntries(ports));
    // The remembered port; else the first USB port; else the first entry ("NULL" without ports).
    int index = list->findText(m_strComPort);
    if (index < 0) {
        const auto usb = std::find_if(ports.cbegin(), ports.cend(), [](const SerialPortInfo& port) {
            return port.bUsbDevice && !port.strFriendlyName.isEmpty();
        });
        // A friendly name that is missing from the entries gives -1 here, and then m_strComPort
        // becomes empty and nothing is selected.
        index = usb != ports.cend() ? list->findText(usb->strFriendlyName) : 0;
        // Storing the fallback makes GetComPort return the entry that is shown even if the user
        // never changes it.
        m_strComPort = list->itemText(index);
    }
    list->setCurrentIndex(index);
}

void CConnectDlg::OnRadioUsb() {
    // The choice itself is read only when OK is pressed.
    PortList()->setEnabled(false);
}

void CConnectDlg::OnRadioWifi() {
    PortList()->setEnabled(false);
}

void CConnectDlg::OnRadioCom() {
    PortList()->setEnabled(true);
}

void CConnectDlg::OnSelchangeComboCom() {
    // OK does not read the combo, so this handler is the only thing that updates the chosen port.
    m_strComPort = PortList()->currentText();
}

void CConnectDlg::OnOK() {
    DoDataExchange(false);
    // For example, the WiFi radio (index 1) gives link type 2.
    const int choice = m_nLink + 1; // USB 1, WiFi 2, COM 3; 0 when nothing is chosen
    // The comparison is made before g_nLinkType is overwritten.
    g_nStatus[kStatusSameLink] = choice == g_nLinkType ? 1 : 0;
    g_nLinkType = choice;
    // The dialog ends with IDOK even with no radio checked, which leaves g_nLinkType at 0.
    EndDialog(IDOK);
}
