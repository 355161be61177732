/*
 * Builds the version dialog from a template made in code, in which five controls are custom
 * classes. The constructor creates those widgets and attaches them under their ids. OnInitDialog
 * sets the font and background, resets the firmware-mode status, loads the picture, wires Quit and
 * sets every text in the current language. ShowVersions then fills the device and software lines.
 * It reads the device version through DeviceVersionText, which copies it under the model lock, so
 * ShowVersions can be called again to refresh both lines.
 */
#include "CVersionDlg.h"

#include "AboutDlg.h"
#include "DrawingObjects.h"
#include "FontRequest.h"
#include "HyLink.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ResourceRegistry.h"
#include "Texts.h"
#include "TransparentStatic.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr TextPair kTitle{u"关于", u"About"};
constexpr TextPair kHelp{u"帮助", u"Help"};
constexpr TextPair kQuit{u"退出", u"Quit"};
constexpr TextPair kDeviceVersion{u"设备版本 ", u"Device version "};

// Style shorthands for the template. The help button is built from kButton with WS_VISIBLE
// removed, so it is created hidden. The web link is also made without WS_VISIBLE.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Dialog 269: a modal frame with caption and system menu, "Arial" 9 pt.
DialogTemplate VersionTemplate() {
    // Nothing in this file gives the spare line any text.
    return DialogTemplate{
        CVersionDlg::IDD,
        9,
        QSize(219, 84),
        QStringLiteral("Help"),
        {
            {CVersionDlg::IDC_PICTURE, "Static", QRect(1, 12, 73, 61), kLabel, 0, QString()},
            {CVersionDlg::IDC_WEB_LINK, "CHyLink", QRect(85, 50, 119, 8), WS_CHILD, 0, QString()},
            {CVersionDlg::IDC_NOTICE, "CTransparentStatic", QRect(84, 39, 121, 8), kLabel, 0,
             QString()},
            {CVersionDlg::IDC_HELP, "Button", QRect(147, 65, 50, 14), kButton & ~WS_VISIBLE, 0,
             QStringLiteral("Help")},
            {CVersionDlg::IDC_SOFTWARE_VERSION, "CTransparentStatic", QRect(84, 29, 121, 8), kLabel,
             0, QString()},
            {CVersionDlg::IDC_DEVICE_VERSION, "CTransparentStatic", QRect(84, 19, 122, 8), kLabel,
             0, QString()},
            {CVersionDlg::IDC_SPARE, "CTransparentStatic", QRect(83, 5, 123, 8), kLabel, 0,
             QString()},
            {CVersionDlg::IDC_QUIT, "Button", QRect(163, 65, 50, 14), kButton, 0,
             QStringLiteral("Quit")},
        }};
}

} // namespace

// The custom widgets are parented to the dialog, so Qt deletes them together with it.
CVersionDlg::CVersionDlg(QWidget* parent)
    : CDialog(VersionTemplate(), parent), m_webLink(new CHyLink(this)),
      m_staticNotice(new CTransparentStatic(this)), m_staticSoftware(new CTransparentStatic(this)),
      m_staticDevice(new CTransparentStatic(this)), m_staticSpare(new CTransparentStatic(this)) {
    // Attached before OnInitDialog runs, so the template's entries for these ids use these
    // widgets.
    AttachControl(IDC_WEB_LINK, m_webLink);
    AttachControl(IDC_NOTICE, m_staticNotice);
    AttachControl(IDC_SOFTWARE_VERSION, m_staticSoftware);
    AttachControl(IDC_DEVICE_VERSION, m_staticDevice);
    AttachControl(IDC_SPARE, m_staticSpare);
}

CVersionDlg::~CVersionDlg() = default;

bool CVersionDlg::OnInitDialog() {
    setFont(FontFromRequest({QStringLiteral("Arial"), -12, 400}));
    QPalette palette = this->palette();
    // The window colour only shows because setAutoFillBackground makes Qt paint the palette's
    // Window role.
    palette.setColor(QPalette::Window, BrushDialogBack().color());
    setPalette(palette);
    setAutoFillBackground(true);

    // Opening this dialog always sets the firmware-mode status entry back to 0.
    g_nStatus[kStatusFirmwareMode] = 0;

    if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(IDC_PICTURE))) {
        QImage image;
        if (LoadImageFromResource(kPictureBitmap, u"bitmap", image))
            picture->setPixmap(QPixmap::fromImage(image));
    }
    auto* help = qobject_cast<QPushButton*>(GetDlgItem(IDC_HELP));
    auto* quit = qobject_cast<QPushButton*>(GetDlgItem(IDC_QUIT));
    // Quit ends the dialog with IDOK. Help gets no action here.
    QObject::connect(quit, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    quit->setDefault(true);

    setWindowTitle(kTitle.Text());
    help->setText(kHelp.Text());
    quit->setText(kQuit.Text());
    // The About dialog shows the same notice text.
    m_staticNotice->SetText(AboutNoticeText().Text());
    ShowVersions();
    return true;
}

QString CVersionDlg::DeviceVersionText() {
    // The buffer is zero-filled, so a field with no zero still leaves a defined copy.
    char field[kDeviceVersionChars] = {};
    {
        // The global field is copied while the model lock is held. Later steps work on this
        // snapshot, not on the shared bytes.
        const ModelGuard lock(ModelLock());
        std::copy_n(g_byDeviceVersion, kDeviceVersionChars, field);
    }
    // The length stops at the first zero, or at 12 when there is none. For example, bytes
    // 'V','1','.','2',0 give length 4 and the text "V1.2".
    const auto length = std::find(field, field + kDeviceVersionChars, '\0') - field;
    // Latin-1 turns each byte into exactly one character.
    return QString::fromLatin1(field, length);
}

void CVersionDlg::ShowVersions() {
    m_staticDevice->SetText(kDeviceVersion.Text() + DeviceVersionText());
    // The product variant is read atomically once, and its PC version text follows the translated
    // label.
    m_staticSoftware->SetText(TextSoftwareVersion.Text() + PcVersionText(g_nProductVariant.load()));
}
