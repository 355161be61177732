#pragma once

#include "COM_EXT_LIMStatic.h"
#include "Dialog.h"
#include "FontStatic.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "SxGroupBox.h"

#include <QComboBox>
#include <array>

class CKTV_Data;
class CKTV_OutData;

// A drop-down list that reports the user's choice of an item to its parent as WM_COMMAND (id, 1).
class CDropList : public CWnd<QComboBox> {
public:
    static constexpr unsigned kSelChange = 1;
    explicit CDropList(QWidget* parent = nullptr);
};

// The dynamics page (dialog 108, "系统" / "System"): for each of outputs 1..8 the limiter (level,
// attack, release) with its transfer curve and a compressor section (level, ratio, attack,
// release), and the noise gate of music input 1. Every field takes effect in the model at its
// commit or spin step; there is no OK or cancel, and Enter and Escape only commit. The
// compressor has no storage in the model: its fields share one set of working values for the page.
class CCurSYSDlg : public CDialog {
public:
    static constexpr int IDD = 108;
    static constexpr int kChannels = 8;

    // The field kinds of a channel, in the order of their control tables.
    enum Field : int {
        kLimLevel,
        kLimAttack,
        kLimRelease,
        kCompLevel,
        kCompRatio,
        kCompAttack,
        kCompRelease,
        kFieldCount
    };
    enum ControlId : int {
        IDC_GATE_EDIT = 2059,
        IDC_GATE_SPIN = 2060,
        IDC_SOURCE_LABEL = 2061,
        IDC_GATE_LABEL = 2062,
        IDC_SOURCE_LIST = 2063,
        IDC_CURVE_FIRST = 2513,
        IDC_GROUP_FIRST = 5610,
        IDC_MUTE_LIST_FIRST = 9130,
        IDC_ATTACK_LIST_FIRST = 5640,
    };
    // Edit and spin ids of field f of channel i: base + i.
    static int EditId(Field f, int i);
    static int SpinId(Field f, int i);

    // The compressor's working values at opening: 6.0 dBu, 1:1, 14 ms and 70 ms shown.
    static constexpr int kCompLevelStart = 360;
    static constexpr int kCompRatioStart = 1;
    static constexpr int kCompAttackStart = 20;
    static constexpr int kCompReleaseStart = 20; // stored: shown - 50

    explicit CCurSYSDlg(QWidget* parent = nullptr);

    void SetData(CKTV_Data* data) { m_pData = data; }
    CKTV_Data* Data() const { return m_pData; }

    CNumEdit& Edit(Field f, int i) { return m_channels[size_t(i)].edits[size_t(f)]; }
    CNumSpin& Spin(Field f, int i) { return m_channels[size_t(i)].spins[size_t(f)]; }
    CCOM_EXT_LIMStatic& Curve(int i) { return m_channels[size_t(i)].curve; }
    CNumEdit& GateEdit() { return m_editGate; }
    CNumSpin& GateSpin() { return m_spinGate; }

    // Field handler of field f of channel i (the edit's commit and the spin's step).
    void OnField(Field f, int i);
    void OnGate();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void accept() override {}
    void reject() override {}

private:
    struct Channel {
        std::array<CNumEdit, kFieldCount> edits;
        std::array<CNumSpin, kFieldCount> spins;
        CCOM_EXT_LIMStatic curve;
    };

    void SetUpLabels();
    void SetUpChannel(int i);
    void Load();
    CKTV_OutData* Out(int i) const;
    // The value field f of a channel linked to channel i shows after the edit of v.
    int LinkedValue(Field f, int j, int v) const;
    bool OnCommandId(int id, unsigned code);
    void OnMuteList(int i);

    CKTV_Data* m_pData = nullptr;
    std::array<Channel, kChannels> m_channels;
    CNumEdit m_editGate;
    CNumSpin m_spinGate;
    std::array<CFontStatic, 10> m_labels;
    std::array<CSxGroupBox, kChannels> m_groups;
    std::array<CDropList, 6> m_muteLists;
    std::array<CDropList, 6> m_attackLists;

    // The last value read from each field kind, and the gate.
    std::array<int, kFieldCount> m_values{};
    int m_nGate = 0;
};
