#pragma once

#include "BitButton.h"
#include "BitmapSlider.h"
#include "ComBoxBtn.h"
#include "Dialog.h"
#include "NumEdit.h"
#include "NumSpin.h"

#include <QImage>

class CKTV_Data;

// What the gain strip asks of the view that hosts it.
class CGainOwner {
public:
    virtual ~CGainOwner() = default;
    // A value the spin refused, the user chose to restore the defaults: queue system command 98.
    virtual void QueueCommand98() = 0;
    // The short hold-off after a change of many parameters.
    virtual void StartHoldOff() = 0;
    // The system-settings block is queued when the link is idle.
    virtual void SetSystemDataPending(int flag) = 0;
    // Moves the keyboard focus to a field of the output page (the delay field 2817 or the
    // high-pass frequency field 1004).
    virtual void FocusOutputPageField(int id) = 0;
};

// The gain strip: one level value 0..66 with a numeric field ("OFF" at 0, otherwise value - 60 in
// dB), a slider, step-down and step-up buttons, a mute button and a hidden list of delay units.
// Every change of the value is posted to the parent as 9048 (own id, value); the strip changes
// nothing in the parameter model except the sound-on byte of its mute button.
class CGainDlg : public CDialog {
public:
    static constexpr int IDD = 737;
    static constexpr UINT kMsgValueChanged = 9048;
    static constexpr UINT kMsgUnitChosen = 9049;
    static constexpr UINT kMsgFocusMove = 1724;
    static constexpr UINT kMsgFocusHighPass = 1725;
    static constexpr int kMaxValue = 66;

    enum ControlId : int {
        IDC_VALUE = 2812,
        IDC_SPIN = 2814,
        IDC_UNITS = 2815,
        IDC_SLIDER = 2816,
        IDC_STEP_DOWN = 2817,
        IDC_STEP_UP = 2818,
        IDC_MUTE = 2819,
    };
    // The output page's fields that the keys in the value field move to.
    static constexpr int kOutputDelayField = 2817;
    static constexpr int kOutputHighPassField = 1004;

    explicit CGainDlg(QWidget* parent = nullptr);

    // Host set-up: the owner view and the parameter set (not owned; the strip keeps the set only
    // for its host).
    void SetOwner(CGainOwner* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }

    int GetValue();
    // Slider := v (clamped to its range), then the spin := v (which shows it in the field).
    void SetValue(int v);

    void SetBackgroundBitmap(UINT id);
    void SetDropButtonBitmap(UINT id, UINT second);
    void AddDropListItem(const QString& text);
    void SetDropListSel(int index);
    void SetSliderChannelBitmaps(UINT channel, UINT active, bool transparent, unsigned colour,
                                 int x, int y);
    void SetSliderThumbBitmaps(UINT thumb, UINT active, bool transparent, unsigned colour, int x,
                               int y);
    void SetSliderRange(int min, int max, bool redraw);
    // The language switch calls it; nothing of the strip depends on the language beyond the text
    // "OFF", which the field refreshes itself.
    void OnLanguageChanged() {}

    // Places and sizes the strip in its parent (the template's size does not bind it).
    void MoveWindow(const QRect& rect);

    CNumEdit& Field() { return m_edit; }
    CNumSpin& Spin() { return m_spin; }
    CBitmapSlider& Slider() { return m_slider; }
    CBitButton& StepDownButton() { return m_btnDown; }
    CBitButton& StepUpButton() { return m_btnUp; }
    CBitButton& MuteButton() { return m_btnMute; }
    CComBoxBtn& UnitList() { return m_unitList; }
    const QImage& Background() const { return m_bmpBack; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Escape never close the strip.
    void accept() override {}
    void reject() override {}

private:
    LRESULT OnCommand(int id);
    void OnSliderMessage(UINT msg, int position);
    void OnStep(int delta);
    void OnMute();
    // Sets the spin to v; false (after queuing command 98) when the spin refused the value.
    bool SetSpinOrRestore(int v);
    void PostValue(int v);
    // The keyboard rules of the strip; true when the key is consumed.
    bool PreTranslateKey(QWidget* focus, int key);

    CBitButton m_btnDown;
    CBitButton m_btnUp;
    CBitButton m_btnMute;
    CNumEdit m_edit;
    CNumSpin m_spin;
    CBitmapSlider m_slider;
    CComBoxBtn m_unitList;
    QImage m_bmpBack;
    int m_nLastValue = 0;
    CGainOwner* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
};
