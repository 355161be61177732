#pragma once

#include "BitButton.h"
#include "CFStatic.h"
#include "FontStatic.h"
#include "InMode_Dlg.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "OutputDlg.h"
#include "PanelDialog.h"
#include "XPButton.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <array>
#include <memory>

class CKTV_Data;
class CMusic_InData;
class CFilter;

// What the input page asks of the main view that hosts it.
class CInPutOwner {
public:
    virtual ~CInPutOwner() = default;
    // Music input n's whole block to the device, its on/off off around it (when connected).
    virtual void SendInputChannelMuted(int n) = 0;
    // Music input k's bands back to their table frequencies, flat (whole block when connected).
    virtual void ResetInputEqFreqs(int k) = 0;
    // Queues system command `code` with `argument`.
    virtual void SendCommand(int code, int argument) = 0;
};

// The level and delay panel, to which the input page reports its source flag and source with
// message 1625; only that panel's initialisation sets it.
extern QPointer<QObject> LevelDelayPanelPointer;

// The input page (dialog 382): the equaliser of the music input of the current input source,
// with fifteen bands laid out (frequency, Q and gain fields, a fader and a bypass button each), the
// response graph, the source buttons and source modes, the boot source menu and the source panel.
// The main view holds one without a parent and never creates its window; everything below works
// on a page that is created and bound with SetData. The band controls, buttons, graph and menu are
// built when the page gets its window or when something first reaches one of them, so a page that
// is only held costs little.
class CInPutDlg : public CPanelDialog {
public:
    static constexpr int IDD = 382;
    static constexpr int kBands = 31;
    static constexpr int kShownBands = 15;
    static constexpr int kSources = 6;
    static constexpr UINT kMsgSourceSet = 1624;      // lParam: the source
    static constexpr UINT kMsgSourceExchange = 1625; // wParam: source flag, lParam: source
    static constexpr UINT kMsgNavigate = 1724;       // wParam: field id, lParam: 37 back, 39 on
    static constexpr UINT kMsgEnterKey = 1725;       // wParam: field id
    static constexpr UINT kMsgGraphSelect = 1126;    // wParam: band, lParam: channel
    static constexpr UINT kMsgDeviceStatus = 1137;   // the view's pending status report
    static constexpr int kMenuSource = 173;
    static constexpr UINT kFirstMenuItem = 174; // items 174..180: sub-index 0..6

    explicit CInPutDlg(QWidget* parent = nullptr);

    // The view that hosts the page (its operations when it offers them).
    void SetOwner(QWidget* owner) {
        m_pOwner = owner;
        m_pView = dynamic_cast<CInPutOwner*>(owner);
    }
    // Binds the parameter set: the graph shows music input 0 in the music-input mode.
    void SetData(CKTV_Data* data);

    // --- The page --------------------------------------------------------------------------
    void RefreshPage();
    // Layout of bands 0..14: graphic (1) or parametric (0).
    void ApplyEqMode(int graphic);
    // Controls enabled unless the source flag (system data byte 4) is set or no input is bound.
    void ApplyEnableState();

    // --- Bands -----------------------------------------------------------------------------
    void OnBandFreq(int i);
    void OnBandQ(int i);
    void OnBandGain(int i);
    // A fader move (10449) or release (10450).
    void OnFader(int i, bool released);
    void OnBandBypass(int i);
    void OnAllBypass();
    void OnResetAll();
    void OnEqMode();
    void LoadBand(int i);

    // --- Sources ---------------------------------------------------------------------------
    // Source button 3960 + s, or with fromPanel the panel's message 1425.
    void SelectSource(int source, bool fromPanel);
    void SelectSourceMode(int mode);
    void RefreshSource();
    // The menu button's face for the sub-index after looking up the row of (source, mode); a pair
    // without a row leaves the button as it is.
    void UpdateSourceButton(int source, int mode);
    void OnMenuButton();
    void OnMenuItem(UINT id);
    void OnToggle(int id);
    // Routines no window calls: mode and source together, the source area's reset, the faces of
    // the current language and the focus to the first field.
    void SetSourceModeAndSource(int mode, int source);
    void ResetSourceArea();
    void ApplyLanguageSkins();
    void FocusFirstField();

    // --- Keyboard --------------------------------------------------------------------------
    bool PreTranslateKey(QWidget* focus, int key) override;
    void OnNavigate(int id, int direction);
    void OnEnterKey(int id);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- Read access for the view and the tests -------------------------------------------
    // Whether the controls exist: they are built with the window or by the first call that
    // reaches one of them (the accessors below among them).
    bool ControlsBuilt() const { return m_pControls != nullptr; }
    CInMode_Dlg& ModePanel() { return m_modeDlg; }
    CFStatic& Graph() { return Ctl().graph; }
    CMusic_InData* CurrentInput() const { return m_pCurIn; }
    CNumEdit& FreqEdit(int i) { return Ctl().edFreq[size_t(i)]; }
    CNumEdit& QEdit(int i) { return Ctl().edQ[size_t(i)]; }
    CNumEdit& GainEdit(int i) { return Ctl().edGain[size_t(i)]; }
    CNumSpin& FreqSpin(int i) { return Ctl().spFreq[size_t(i)]; }
    CNumSpin& QSpin(int i) { return Ctl().spQ[size_t(i)]; }
    CNumSpin& GainSpin(int i) { return Ctl().spGain[size_t(i)]; }
    CBandSlider& Fader(int i) { return Ctl().slFader[size_t(i)]; }
    CXPButton& BypassButton(int i) { return Ctl().btnBypass[size_t(i)]; }
    CFontStatic& BandLabel(int i) { return Ctl().stBand[size_t(i)]; }
    CBitButton& SourceButton(int s) { return Ctl().btnSource[size_t(s)]; }
    CBitButton& ModeButton(int m) { return Ctl().btnMode[size_t(m)]; }
    CBitButton& EqModeButton() { return Ctl().btnEqMode; }
    CBitButton& AllBypassButton() { return Ctl().btnAllBypass; }
    CBitButton& ResetButton() { return Ctl().btnReset; }
    CBitButton& SourcePicture() { return Ctl().btnPicture; }
    CBitButton& GraphicPicture() { return Ctl().btnGraphic; }
    CBitButton& MenuButton() { return Ctl().btnMenu; }
    CBitButton& ToggleButton(int k) { return k == 0 ? Ctl().btnToggleA : Ctl().btnToggleB; }
    QMenu& SourceMenu() { return Ctl().menu; }
    QWidget* HighlightedLabel() const { return m_pHiLabel; }
    CNumEdit* HighlightedField() const { return m_pHiEdit; }
    const QRect& FreqPlace(int i) const { return m_rcFreq[size_t(i)]; }
    const QRect& TallFaderPlace(int i) const { return m_rcTall[size_t(i)]; }

protected:
    // The table's rows and the controls they place, made when the page gets its window.
    void AttachLateControls() override;
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupBand(int i);
    void SetupButtons();
    void CreatePanel();
    void ShowBandBypass(int off, int i);
    void UpdateAllBypassButton();
    void MarkBand(int i, CNumEdit* field);
    void HighlightLabel(int i);
    void HighlightField(CNumEdit* field);
    void ClearHighlights();
    bool AskYesNo(const char16_t* english, const char16_t* chinese) const;
    CFilter* Band(int i) const;
    // The music input of the current source, or nullptr for a source without one.
    CMusic_InData* BindInput();
    void ReportSourceFlag();
    void StoreSource(int source);
    void FinishSourceChange(int source);
    void ShowSourceButtonsOfMode();
    void SkinMenuButton();
    void SkinPicture();
    bool DispatchCommand(int id);
    void MoveFocusTo(int id);

    // The controls of the page's table, with the boot source menu: about 300 widgets that a page
    // without a window never needs, so they are made on first use.
    struct Controls {
        std::array<CFontStatic, kBands> stBand;
        std::array<CNumEdit, kBands> edFreq, edQ, edGain;
        std::array<CNumSpin, kBands> spFreq, spQ, spGain;
        std::array<CBandSlider, kBands> slFader;
        std::array<CXPButton, kBands> btnBypass;
        CBitButton btnEqMode, btnAllBypass, btnReset;
        CFStatic graph;
        CBitButton btnPicture, btnGraphic;
        std::array<CBitButton, 3> btnMode;
        std::array<CBitButton, kSources> btnSource;
        CBitButton btnMenu;
        CBitButton btnToggleA, btnToggleB;
        QMenu menu;
    };
    // The controls, built and attached to the table on the first call.
    Controls& Ctl();

    CInMode_Dlg m_modeDlg;
    std::unique_ptr<Controls> m_pControls; // gone before the base deletes the page's children
    QImage m_bmpBackEn, m_bmpBackCn;

    CKTV_Data* m_pData = nullptr;
    CMusic_InData* m_pCurIn = nullptr;
    CFilter* m_pBand = nullptr;
    int m_nFreq = 0, m_nBwIndex = 0, m_nGainIndex = 0, m_nBypass = 0;
    int m_bAllBypass = 0, m_bGraphicEq = 0;
    CFontStatic* m_pHiLabel = nullptr;
    CNumEdit* m_pHiEdit = nullptr;
    std::array<QRect, kSources> m_rcSource{};
    std::array<QRect, kBands> m_rcFreq{}, m_rcGain{}, m_rcFader{}, m_rcTall{};
    QWidget* m_pOwner = nullptr;
    CInPutOwner* m_pView = nullptr;
};
