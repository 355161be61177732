#pragma once

#include "BitButton.h"
#include "ComBoxBtn.h"
#include "Dialog.h"
#include "NumEdit.h"
#include "NumSpin.h"

#include <QImage>
#include <array>

class CKTV_Data;

// What the advanced settings dialog asks of the view that opens it.
class CInputNoiseOwner {
public:
    virtual ~CInputNoiseOwner() = default;
    // When a device is connected: queues the frame of system item `code`; nothing otherwise.
    virtual void SendCommand(int code, int argument) = 0;
    // The system-settings block is queued when the link is idle and a device is connected.
    virtual void SetSystemDataPending(int flag) = 0;
};

// "Advanced settings" (resource 1189): the noise gate's on/off button, which stores 45 (on) or 0
// (off) in byte 3 of the system data. Four field pairs and a list are laid out but hidden; a
// commit of a pair stores its byte and sends the block that holds it. Enter keeps the dialog open;
// Escape and its close box end it.
class CInputNoise : public CDialog {
public:
    static constexpr int IDD = 1189;
    static constexpr int IDC_GATE = 2938;
    static constexpr int IDC_LIST = 2819;
    static constexpr int kListNotifyId = 1311;
    static constexpr int kGateOnValue = 45;

    explicit CInputNoise(QWidget* parent = nullptr);

    // The command's set-up: the view (not owned) and its parameter set (kept, not used).
    void SetOwner(CInputNoiseOwner* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }

    // Field 3582 shows play-settings byte 6; the gate button is checked while the threshold is
    // not 0. The view calls it after every full load of data while the dialog is open.
    void LoadFromGlobals();

    CBitButton& GateButton() { return m_btnGate; }
    CNumEdit& Field(int id);
    CNumSpin& Spin(int id);

    // One hidden field with its spin and the byte it edits.
    struct Pair;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeKey(QKeyEvent* event);
    void OnGate();
    void OnPairCommit(const Pair& pair);

    CInputNoiseOwner* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
    CBitButton m_btnGate;             // 2938
    std::array<CNumEdit, 4> m_fields; // 3581..3584
    std::array<CNumSpin, 4> m_spins;  // 2855, 2853, 2854, 2852 (the fields' buddies)
    CComBoxBtn m_list;                // 2819
    QImage m_bmpChinese;              // 1190
    QImage m_bmpEnglish;              // 1191
};
