/*
 * Builds the About dialog from a template made in code: an icon, a version line, an empty notice
 * line and OK. When the dialog initialises it sets its font, its title in the current language,
 * the icon picture, the notice text and the OK action. AboutNoticeText shares the notice text with
 * the version dialog.
 */
#include "AboutDlg.h"

#include "FontRequest.h"
#include "ResourceRegistry.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr TextPair kAboutTitle{u"帮助", u"About"};
constexpr TextPair kNotice{u"车载音频 DSP 调音软件", u"Car audio DSP tuning software"};

// Dialog 100: "MS Sans Serif" 8 pt.
DialogTemplate AboutTemplate() {
    // The notice static starts without text and is filled in OnInitDialog.
    return DialogTemplate{
        CAboutDlg::IDD,
        8,
        QSize(235, 56),
        QStringLiteral("About"),
        {
            {CAboutDlg::IDC_ICON, "Static", QRect(11, 17, 21, 20), kVisible, 0, QString()},
            {CAboutDlg::IDC_VERSION, "Static", QRect(40, 10, 130, 8), kVisible, 0,
             QStringLiteral("RU-NEK Version 1.0")},
            {CAboutDlg::IDC_NOTICE, "Static", QRect(40, 25, 130, 8), kVisible, 0, QString()},
            {IDOK, "Button", QRect(178, 0, 50, 14),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0,
             QStringLiteral("OK")},
        }};
}

} // namespace

const TextPair& AboutNoticeText() {
    return kNotice;
}

// Each dialog gets its own template from AboutTemplate.
CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(AboutTemplate(), parent) {}

bool CAboutDlg::OnInitDialog() {
    // "MS Sans Serif" is not on this desktop: its Arial-like replacement at 8 pt.
    setFont(FontFromRequest({QStringLiteral("Arial"), -11, 400}));
    setWindowTitle(kAboutTitle.Text());
    // Each control is looked up by id and cast. A missing or differently typed control is skipped,
    // not dereferenced.
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ICON))) {
        QImage image;
        // When the resource cannot be loaded, the label keeps no picture.
        if (LoadImageFromResource(kIconId, u"png", image))
            icon->setPixmap(QPixmap::fromImage(image));
    }
    if (auto* notice = qobject_cast<QLabel*>(GetDlgItem(IDC_NOTICE)))
        notice->setText(kNotice.Text());
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) {
        ok->setDefault(true);
        // OK ends the dialog with IDOK.
        QObject::connect(ok, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    }
    return true;
}
