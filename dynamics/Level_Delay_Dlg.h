#pragma once

#include "BitButton.h"
#include "BitmapSlider.h"
#include "BtnPng.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "PanelDialog.h"
#include "SLamp.h"

#include <QImage>
#include <QPointer>
#include <array>

class CDynamicsOwner;
class CInPutDlg;
class CKTV_Data;
class CKTV_OutData;
class CMusic_InData;

// The delay map's unit for the whole program: 1 ms, 2 cm, 3 inch.
extern int g_nDelayMapUnit;

// The picture static of the left/right link: one picture drawn at its own size.
class CPictureStatic : public CWnd<QWidget> {
public:
    explicit CPictureStatic(QWidget* parent = nullptr) : CWnd<QWidget>(parent) {}
    void SetPicture(UINT bitmapId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// The level and delay panel (dialog 522): the master volume with its on/off switch, six input
// strips with a source button each, eight output strips CH1..CH8 (level, on/off, polarity,
// speaker-type label, level lamp) and the output delay map, a top view of the car with one delay
// field per speaker position. Every edit goes to the parameter set or the system data at once.
// The owner creates it as a child, hands it the view, the parameter set and the input page, and
// calls RefreshFromData after creating it and whenever the data change elsewhere.
class CLevel_Delay_Dlg : public CPanelDialog {
public:
    static constexpr int IDD = 522;
    static constexpr int kStrips = 8;
    static constexpr int kInputStrips = 6;
    static constexpr int kMusicInputs = 4; // the parameter set's music inputs
    static constexpr int kOutputs = 12;
    static constexpr int kDelayFields = 15;
    static constexpr int kIcons = 24;
    static constexpr int kLinkButtons = 12;
    static constexpr int kFieldOrderSize = 30;

    static constexpr UINT kMsgSourceSet = 1624;      // lParam: a source
    static constexpr UINT kMsgSourceExchange = 1625; // wParam: source flag, lParam: source
    static constexpr UINT kMsgNavigate = 1724;       // wParam: field id, lParam: 37 back, 39 on
    static constexpr UINT kMsgDelayStepped = 2124;   // wParam: spin id, lParam: the step

    enum ControlId : int {
        IDC_MASTER_EDIT = 2568,
        IDC_MASTER_SPIN = 2569,
        IDC_MASTER_SLIDER = 2570,
        IDC_UNIT_MS = 2683,
        IDC_UNIT_CM = 2684,
        IDC_UNIT_INCH = 2685,
        IDC_LABEL_FIRST = 2696,
        IDC_MASTER_ON = 2755,
        IDC_LINK_PICTURE = 2771,
        IDC_COVER_FIRST = 2791,
        IDC_INPUT_EDIT_FIRST = 3000,
        IDC_INPUT_SPIN_FIRST = 3010,
        IDC_SPARE_SPIN = 3016,
        IDC_INPUT_SLIDER_FIRST = 3020,
        IDC_OUTPUT_EDIT_FIRST = 3030,
        IDC_OUTPUT_SPIN_FIRST = 3040,
        IDC_OUTPUT_SLIDER_FIRST = 3050,
        IDC_ON_FIRST = 3060,
        IDC_POLARITY_FIRST = 3070,
        IDC_SOURCE_FIRST = 4460,
        IDC_LAMP_FIRST = 4800,
        IDC_OVERLAY_FIRST = 5800,
        IDC_DELAY_EDIT_FIRST = 6000,
        IDC_DELAY_SPIN_FIRST = 6020,
        IDC_ICON_FIRST = 6040,
        IDC_LINK_FIRST = 6800,
    };

    explicit CLevel_Delay_Dlg(QWidget* parent = nullptr);
    ~CLevel_Delay_Dlg() override;

    // The main view (its dynamics interface), the parameter set and the input page; not owned.
    void SetOwner(CDynamicsOwner* view) { m_pView = view; }
    void SetData(CKTV_Data* data) { m_pData = data; }
    void SetInputPage(CInPutDlg* page);

    // --- Showing the data --------------------------------------------------------------------
    void InitControls();
    void RefreshFromData();
    void ShowStripsBySpeakerType();
    void ShowInputStripsForSubMode();
    void ApplyInputColumnLayout();
    void Relayout();
    void ApplyLanguage();
    void ResetLamps();
    void ShowLevels();
    void EnsureFieldFocus();

    // --- Levels ------------------------------------------------------------------------------
    void CommitMasterVolume();
    void ApplyMasterSlider(bool released);
    void ToggleMasterOn();
    void CommitInputLevel(int k);
    void ApplyInputSlider(int k, bool released);
    void CommitOutputLevel(int i);
    void ApplyOutputSlider(int i, bool released);
    void ToggleOn(int i);
    void TogglePolarity(int i);
    void RefreshLinkedStrips(int i);
    // Gives the outputs linked to output i the on/off value handled last; nothing calls it.
    void CopyOnToLinked(int i, int keepIcons);

    // --- Selection and sources ---------------------------------------------------------------
    void SelectOutput(int n);
    void SelectOutputIfChanged(int n);
    void HighlightSelectedIcon(bool on);
    void HighlightOutputIcon(int n, bool on);
    void SelectSource(int k);
    void ClearSourceFlag();
    void SkinSourceButtons();

    // --- Keyboard ----------------------------------------------------------------------------
    bool PreTranslateKey(QWidget* focus, int key) override;
    int FindFieldIndex(int id) const;
    void FocusNextField(int id);
    void FocusPreviousField(int id);
    void OnFieldFocused(int id);

    // --- The delay map -----------------------------------------------------------------------
    void ShowDelayForOutput(int type, int o);
    void ShowLinkButtons();
    void CommitDelay(int o);
    void OnLinkedDelayStep(int spinId, int step);
    void StepMemberDelay(int m, int step);
    void SetGroupEditsReadOnly(const int* members, int flag);
    void ToggleGroupLink(int buttonId);
    void SetDelayUnit(int unit);
    void OnUnitButton(int unit);
    void OnIconClicked(int iconId);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- Read access for the tests -----------------------------------------------------------
    int SelectedOutput() const { return m_nSelected; }
    CNumEdit& MasterEdit() { return m_edMaster; }
    CNumSpin& MasterSpin() { return m_spMaster; }
    CBitmapSlider& MasterSlider() { return m_slMaster; }
    CBitButton& MasterOn() { return m_btnMasterOn; }
    CPictureStatic& LinkPicture() { return m_stLink; }
    CNumEdit& InputEdit(int k) { return m_edInput[size_t(k)]; }
    CNumSpin& InputSpin(int k) { return m_spInput[size_t(k)]; }
    CBitmapSlider& InputSlider(int k) { return m_slInput[size_t(k)]; }
    CBitButton& SourceButton(int k) { return m_btnSource[size_t(k)]; }
    CNumEdit& OutputEdit(int i) { return m_edOutput[size_t(i)]; }
    CNumSpin& OutputSpin(int i) { return m_spOutput[size_t(i)]; }
    CBitmapSlider& OutputSlider(int i) { return m_slOutput[size_t(i)]; }
    CBitButton& OnButton(int i) { return m_btnOn[size_t(i)]; }
    CBitButton& PolarityButton(int i) { return m_btnPolarity[size_t(i)]; }
    CBitButton& TypeLabel(int i) { return m_btnLabel[size_t(i)]; }
    CBitButton& Cover(int i) { return m_btnCover[size_t(i)]; }
    CSLamp& Lamp(int i) { return m_lamp[size_t(i)]; }
    CBitButton& UnitButton(int u) { return m_btnUnit[size_t(u - 1)]; }
    CNumEdit& DelayEdit(int k) { return m_edDelay[size_t(k)]; }
    CNumSpin& DelaySpin(int k) { return m_spDelay[size_t(k)]; }
    CBtnPng& Icon(int k) { return m_btnIcon[size_t(k)]; }
    CBtnPng& LinkButton(int k) { return m_btnLink[size_t(k)]; }
    int FieldOrder(int p) const { return m_fieldOrder[size_t(p)]; }
    // The delay field recorded for output o (nullptr for an output without a speaker type).
    CNumEdit* DelayFieldOf(int o) const { return m_delay[size_t(o)].edit; }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // One input column's places: slider, edit, source button.
    struct Column {
        QRect slider, edit, button;
    };
    // The controls that show output o's delay.
    struct DelayRecord {
        CNumEdit* edit = nullptr;
        CNumSpin* spin = nullptr;
        CBtnPng* icon = nullptr;
    };

    void SetUpStrip(CNumEdit& edit, CNumSpin& spin, CBitmapSlider& slider, int row);
    void SetUpDelayMap();
    void FillFieldOrder();
    bool OnCommandId(int id);
    void OnSlider(int id, bool released);
    void OnSourceExchange(int flag, int source);
    void CheckSourceButtons(int source);
    void ShowInputStrip(int k, bool show);
    void ShowCentre(int type);
    void SwitchOutputOn(int i);
    void FocusField(int id);
    CKTV_OutData* Out(int o) const;
    CMusic_InData* In(int k) const;
    int SpeakerTypeOf(int o) const;

    CDynamicsOwner* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;
    QPointer<CInPutDlg> m_pInput;

    // The controls, in the order the dialog binds them.
    std::array<CBtnPng, kLinkButtons> m_btnLink;
    std::array<CBitButton, kStrips> m_btnCover;
    CPictureStatic m_stLink;
    CBitButton m_btnMasterOn;
    std::array<CBitButton, kInputStrips> m_btnSource;
    std::array<CBitButton, kStrips> m_btnLabel;
    std::array<CSLamp, kStrips> m_lamp;
    std::array<CBitButton, 3> m_btnUnit;
    std::array<CNumSpin, kDelayFields> m_spDelay;
    std::array<CNumEdit, kDelayFields> m_edDelay;
    std::array<CBtnPng, kIcons> m_btnIcon;
    std::array<CBitButton, kStrips> m_btnOn;
    std::array<CBitButton, kStrips> m_btnPolarity;
    std::array<CNumEdit, kStrips> m_edOutput;
    std::array<CNumSpin, kStrips> m_spOutput;
    std::array<CBitmapSlider, kStrips> m_slOutput;
    std::array<CNumEdit, kInputStrips> m_edInput;
    std::array<CNumSpin, kInputStrips + 1> m_spInput; // the last is the spare spin 3016
    std::array<CBitmapSlider, kInputStrips> m_slInput;
    CNumEdit m_edMaster;
    CNumSpin m_spMaster;
    CBitmapSlider m_slMaster;

    QImage m_bmpBackCn;
    QImage m_bmpBackEn;
    std::array<Column, kInputStrips> m_columns;
    std::array<QRect, 8> m_rcCentre; // icon 6052 x2, icon 6053 x2, field 6006 x2, field 6007 x2
    std::array<int, kFieldOrderSize> m_fieldOrder{};
    std::array<DelayRecord, kOutputs> m_delay;

    int m_nSelected = -1;
    int m_nValue = 0;
    int m_nDelay = 0;
    int m_nStepOutput = -1;
    int m_nOn = 0;
    int m_nPolarity = 0;
};
