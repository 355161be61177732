#pragma once

#include "Dialog.h"

#include <QString>
#include <array>

class CButtonRadio;
class QComboBox;

// The link-choice dialog (144, "Link"): USB, WiFi or a COM port. The choice starts at the current
// link type; "Link" stores the chosen type in the program-wide link type (USB 1, WiFi 2, COM 3)
// and records in status word 18 whether it is the type already in use.
class CConnectDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 144,
        IDC_RADIO_USB = 1798,
        IDC_RADIO_WIFI = 1799,
        IDC_RADIO_COM = 1888,
        IDC_COMBO_COM = 1896,
        IDC_LINK = 1, // IDOK
    };

    explicit CConnectDlg(QWidget* parent = nullptr);

    // The chosen link as the index of its radio button (0 USB, 1 WiFi, 2 COM; -1 none).
    int GetLinkChoice() const { return m_nLink; }
    // The port chosen in the COM list.
    QString GetComPort() const { return m_strComPort; }

protected:
    bool OnInitDialog() override;
    // Moves the radio group to the chosen link (toControls) or reads it back.
    void DoDataExchange(bool toControls);
    void OnOK();
    void OnRadioUsb();
    void OnRadioWifi();
    void OnRadioCom();
    void OnSelchangeComboCom();

private:
    void FillPortList();
    QComboBox* PortList() const;

    std::array<CButtonRadio*, 3> m_radios; // USB, WiFi, COM; owned by the dialog
    int m_nLink = -1;
    QString m_strComPort;
};
