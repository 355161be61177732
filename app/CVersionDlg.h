#pragma once

#include "AfxMessageBox.h"
#include "Dialog.h"

#include <QString>

class CHyLink;
class CTransparentStatic;
class QLabel;
class QPushButton;

// The version dialog (dialog 269, the settings menu's About item): the device's firmware version
// and the PC software's version on the dialog background, a picture, a quit button and a help
// button that stays hidden.
class CVersionDlg : public CDialog {
public:
    static constexpr int IDD = 269;
    static constexpr int IDC_PICTURE = 2065;
    static constexpr int IDC_WEB_LINK = 1895;
    static constexpr int IDC_NOTICE = 1894;
    static constexpr int IDC_HELP = 8802;
    static constexpr int IDC_SOFTWARE_VERSION = 1875;
    static constexpr int IDC_DEVICE_VERSION = 1877;
    static constexpr int IDC_SPARE = 1876;
    static constexpr int IDC_QUIT = 1874;
    // The picture of the dialog.
    static constexpr int kPictureBitmap = 275;
    // The device version shows at most this many characters.
    static constexpr int kDeviceVersionChars = 12;

    explicit CVersionDlg(QWidget* parent = nullptr);
    ~CVersionDlg() override;

    // Sets the device line from the device version field and the software line from the product
    // variant, in the current language.
    void ShowVersions();

    // The device version field as text: its characters up to the first zero, at most 12.
    static QString DeviceVersionText();

protected:
    bool OnInitDialog() override;

private:
    CHyLink* m_webLink;
    CTransparentStatic* m_staticNotice;
    CTransparentStatic* m_staticSoftware;
    CTransparentStatic* m_staticDevice;
    CTransparentStatic* m_staticSpare;
};
