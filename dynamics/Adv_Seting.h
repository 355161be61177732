#pragma once

#include "BitButton.h"
#include "COM_EXT_LIMStatic.h"
#include "ComBoxBtn.h"
#include "Dialog.h"
#include "FontStatic.h"
#include "IpAddressCtrl.h"
#include "ListCtrlCl.h"
#include "NumEdit.h"
#include "NumSpin.h"

#include <QImage>
#include <QMenu>
#include <array>

class CAdv_Seting;
class CDynamicsOwner;
class CKTV_Data;
class CKTV_OutData;

// The open advanced setting dialog, or none. The dialog sets it when it starts and clears it when
// it closes; the main view calls RefreshFromDevice, EnableDeviceButton and RefreshNetwork through
// it only while it is set. User-interface thread only.
extern CAdv_Seting* AdvancedSettingPointer;

// The advanced setting dialog (dialog 675, "高级" / "Advanced Setting"): the input source and five
// system values (their controls hidden), the device's network address and port, the device's
// factory reset, the limiter of one of outputs 1..8 with its transfer curve, and the toggle that
// shows EQ curves on the speaker-position strips.
class CAdv_Seting : public CDialog {
public:
    enum ControlId : int {
        IDD = 675,
        IDC_CLOSE = 2,
        IDC_SOURCE = 2729,
        IDC_BYTE5 = 2731,
        IDC_BYTE5_SPIN = 2732,
        IDC_SYSTEM2 = 2734,
        IDC_SYSTEM2_SPIN = 2735,
        IDC_ADDRESS = 2739,
        IDC_PORT = 2741,
        IDC_APPLY = 2743,
        IDC_CHANNELS = 2757,
        IDC_LEVEL_A = 2758,
        IDC_ATTACK = 2759,
        IDC_RELEASE = 2760,
        IDC_LEVEL_A_SPIN = 2761,
        IDC_ATTACK_SPIN = 2762,
        IDC_RELEASE_SPIN = 2763,
        IDC_CURVE = 2764,
        IDC_GATE = 2765,
        IDC_LEVEL_B = 2778,
        IDC_LEVEL_B_SPIN = 2780,
        IDC_FACTORY_RESET = 2790,
        IDC_BYTE6 = 2791,
        IDC_BYTE7 = 2792,
        IDC_BYTE6_SPIN = 2793,
        IDC_BYTE7_SPIN = 2794,
        IDC_COMBO = 2796,
        IDC_CURVE_TOGGLE = 2797,
        IDC_DESCRIPTION = 2805,
        IDC_GATE_SPIN = 2060,
    };
    static constexpr UINT kMsgMoveFocus = 1724;
    static constexpr UINT kMsgMouseMove = 0x65A;
    static constexpr UINT kMsgSliderMoving = 10449;
    static constexpr UINT kMsgSliderMoved = 10450;
    static constexpr UINT kMenuSourceFirst = 174; // 174..180: S/PDIF .. OFF
    static constexpr int kSources = 7;
    static constexpr int kChannels = 8;

    explicit CAdv_Seting(QWidget* parent = nullptr);
    ~CAdv_Seting() override;

    void SetData(CKTV_Data* data) { m_pData = data; }
    void SetOwner(CDynamicsOwner* owner) { m_pOwner = owner; }

    // The view's calls through AdvancedSettingPointer.
    void RefreshFromDevice();
    void EnableDeviceButton(int enable);
    void RefreshNetwork();

    // Makes channel (0..7) the one shown: marks, fields and curve.
    void SelectChannel(int channel);
    int SelectedChannel() const { return m_nChannel; }
    int Port() const { return m_nPort; }

    CNumEdit* Edit(int id) const { return dynamic_cast<CNumEdit*>(GetDlgItem(id)); }
    CNumSpin* Spin(int id) const { return dynamic_cast<CNumSpin*>(GetDlgItem(id)); }
    CBitButton* Button(int id) const { return dynamic_cast<CBitButton*>(GetDlgItem(id)); }
    CListCtrlCl& ChannelList() { return m_list; }
    CCOM_EXT_LIMStatic& Curve() { return m_curve; }
    CIpAddressCtrl& AddressControl() { return m_address; }
    QMenu& SourceMenu() { return m_menuSource; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void accept() override {}
    void reject() override {}

private:
    void SetUpFields();
    void SetUpList();
    void SetTexts();
    void ApplySkins();
    void SetSourceFace();
    void FillChannelMap();
    void ReloadFromGlobals();
    void LoadChannelFields();
    void ApplyRowColours();
    void ClearMarks();
    int Language() const;
    CKTV_OutData* Out() const;

    bool OnCommand(int id, unsigned code);
    void OnSourceButton();
    void OnSourceChoice(int k);
    void OnPlayByte(int spinId, int byte);
    void OnSystemByte2();
    void OnGate();
    void OnPortEdited();
    void OnPortLeft();
    void OnAddressChanged();
    void OnApply();
    void OnCurveToggle();
    void OnLevel(bool pairB);
    void OnAttackOrRelease(bool release);
    void SetLevelHighlights(bool on);
    void MoveFocus(int fromId, UINT direction);
    int ShownFieldFrom(int k, int dir) const;
    void Refuse(const QString& text, QWidget& field);
    void FocusControl(int id);

    CKTV_Data* m_pData = nullptr;
    CDynamicsOwner* m_pOwner = nullptr;
    int m_nChannel = 0;
    int m_nPort = 10;
    std::array<CNumEdit, 10> m_edits;
    std::array<CNumSpin, 9> m_spins;
    std::array<CBitButton, 5> m_buttons;
    CIpAddressCtrl m_address;
    CListCtrlCl m_list;
    CCOM_EXT_LIMStatic m_curve;
    CAdv_ComBox m_combo;
    CFontStatic m_description;
    QImage m_bmpBack[2]; // 788 English, 789 Chinese
    QMenu m_menuSource;  // 173
    std::array<bool, kChannels> m_marked{};
};
