#pragma once

#include "BitButton.h"
#include "BitmapSlider.h"
#include "Dialog.h"

#include <QImage>

class CKTV_OutData;

// The phase settings pop-up of one output (dialog 1137, "Sets of Phase"): its polarity on a
// picture button and two sliders, 2850 (0..180) and 2854 (0..19980), which stand for the output's
// attack and release values (mode 34: position = value - 20). The header shows "CHn  " and the
// output's name. Each output strip holds one as a member; the owner gives it the output's index
// and channel before creating it. The sliders' messages change nothing.
class CPhaseSettingDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 1137,
        IDC_POLARITY = 2819,
        IDC_SLIDER_ATTACK = 2850,
        IDC_SLIDER_RELEASE = 2854,
    };
    static constexpr QPoint kNamePlace{280, 40};

    explicit CPhaseSettingDlg(QWidget* parent = nullptr);

    // The output shown: its index 0..11 and its channel (not owned).
    void SetChannel(int index, CKTV_OutData* channel);
    int GetChannelIndex() const { return m_nIndex; }

    // Sets the polarity faces again and places the two sliders at the output's attack and
    // release values.
    void RefreshSettings();

    // The header text: "CH%d  " of index + 1, then the output's name.
    QString NameText() const;

    CBitButton& PolarityButton() { return m_btnPolarity; }
    CBitmapSlider& AttackSlider() { return m_sliderAttack; }
    CBitmapSlider& ReleaseSlider() { return m_sliderRelease; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override {}
    void reject() override {}

private:
    void SetPolarityFaces();

    CBitmapSlider m_sliderRelease; // 2854
    CBitmapSlider m_sliderAttack;  // 2850
    CBitButton m_btnPolarity;      // 2819
    QImage m_bmpBack[2];           // language flag 0 (1174), 1 (1173)
    int m_nIndex = 0;
    CKTV_OutData* m_pChannel = nullptr;
};
