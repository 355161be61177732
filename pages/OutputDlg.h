#pragma once

#include "Artwork.h"
#include "BitButton.h"
#include "BitmapSlider.h"
#include "BtnPng.h"
#include "CFStatic.h"
#include "Changnal_Line.h"
#include "ComBoxBtn.h"
#include "DelayDlg.h"
#include "Dialog.h"
#include "Filter.h"
#include "FontStatic.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "OutputStrip.h"
#include "PanelDialog.h"
#include "XPButton.h"

#include <QImage>
#include <QLabel>
#include <array>
#include <cstdint>

class CKTV_Data;
class CKTV_OutData;

// What the output page asks of the main view that hosts it.
class COutputOwner {
public:
    virtual ~COutputOwner() = default;
    // A value a spin refused, the user chose to restore the defaults: queue system command 98
    // with the current preset slot.
    virtual void QueueCommand98() = 0;
    // Resets the bands of the current output and of its linked outputs to their centre
    // frequencies (whole blocks to the device when connected), then reloads the page's bands.
    virtual void RequestOutputEqFreqReset() = 0;
    // Queues output n's general unit, whole block and general unit again when connected; the
    // locked form holds the send lock around the three.
    virtual void SendOutputChannel(int n) = 0;
    virtual void SendOutputChannelLocked(int n) = 0;
    // Gives the keyboard focus to the value field 2812 of the view's gain strip.
    virtual void FocusGainStripField() {}
    // The view's speaker-position strip of output i (0..11), or null.
    virtual COutputStrip* OutputStrip(int /*i*/) { return nullptr; }
    // The mixer's marker of output i: the current output leaves it, or a new one enters it.
    virtual void MixerChannelLeave(int /*i*/) {}
    virtual void MixerChannelEnter(int /*i*/) {}
    // Repaints the row of strips (the red frame follows the current output).
    virtual void InvalidateStripArea() {}
    // Output n has become the current output and the page shows it: the panels that also show
    // and edit the current output (the mixer) follow it.
    virtual void CurrentOutputChanged(int /*n*/) {}
    // Sends the speaker types (mode 0: output n takes its type's crossover first).
    virtual void SendOutputTypes(int /*n*/, int /*mode*/) {}
    // Output `to` takes output `from`'s EQ (a tweeter's crossover made usable); when connected
    // its whole record goes to the device under the send lock.
    virtual void CopyOutputEqByType(int /*from*/, int /*to*/) {}
    // Queues the general unit of output n as it stands, when connected.
    virtual void QueueOutputGeneral(int /*n*/) {}
    // Gives the keyboard focus to the view itself: the field that had it commits its text.
    virtual void FocusView() {}
};

// A band's gain slider: the band's filter tells it of a gain set by a drag in the graph.
class CBandSlider : public CBitmapSlider, public CFilterNotify {
public:
    using CBitmapSlider::CBitmapSlider;
    void SetPosFromFrequency(int freq) override { CBitmapSlider::SetPosFromFrequency(freq); }
    void SetPosByMode(int value) override { CBitmapSlider::SetPosByMode(value); }
};

// The output page (dialog 136): one output at a time with its 31 EQ bands, crossover, gain,
// delay, polarity and on/off state, the response graph and the curve panel. Every edit acts on
// the current output (CurrentOutput) and goes through the model's setters.
class COutputDlg : public CPanelDialog, public CCurvePanelHost {
public:
    static constexpr int IDD = 136;
    static constexpr int kBands = 31;
    static constexpr UINT kMsgGraphSelect = 1126;
    static constexpr UINT kMsgListSelect = 1826;

    explicit COutputDlg(QWidget* parent = nullptr);

    COutputOwner* m_pView = nullptr; // set by the view right after it creates the page

    // Host set-up: the owner view (its page operations when it offers them) and the parameter
    // set (not owned).
    void SetOwner(QWidget* owner) {
        m_pOwner = owner;
        m_pView = dynamic_cast<COutputOwner*>(owner);
    }
    void SetData(CKTV_Data* data) { SetOutputData(data); }
    CKTV_Data* Data() const { return m_pData; }

    // --- Set-up and loading -------------------------------------------------------------------
    void SetOutputData(CKTV_Data* data);
    virtual void ShowPage(int nCmdShow);
    void LoadChannel() override { LoadChannelChecked(); }
    // Loads every control from the current output; false when the user chose to restore the
    // defaults (command 98 is then queued; the remaining controls still show this output).
    bool LoadChannelChecked();
    bool RefreshChannel();
    void LoadBands();
    void LoadCurrentChannel();
    void ApplyLanguage();

    // --- Band editing -------------------------------------------------------------------------
    void OnBandFreqChanged(int a);
    void OnBandBwChanged(int a);
    void OnBandGainChanged(int a);
    void OnBandBypass(int a);
    bool OnBandSlider(int a);
    void OnAllBypass();
    void OnGraphicEqMode();
    void OnResetEq();
    void OnGraphElementChanged(int a);
    void OnGraphElementSelected(int element);

    void ShowBandBypass(int off, int a);
    void UpdateAllBypassButton();
    void EnableBandFreqEdits(int graphic);
    void UpdateBandThumbs();

    // --- Crossover ----------------------------------------------------------------------------
    void OnHpfFreqChanged();
    void OnLpfFreqChanged();
    void OnHpfFamily();
    void OnHpfSlope();
    void OnLpfFamily();
    void OnLpfSlope();
    void OnHpfCentreList();
    // A crossover handle (element 31 high-pass, 32 low-pass) was dragged in the graph.
    void OnCrossoverElementChanged(int element);
    // Message 1826: a drop-down button's list id; every list clears the label highlight.
    void OnDropListSelect(int listId);

    // --- Channel strip: gain, delay, polarity, mute (and the hidden channel controls) ---------
    static constexpr UINT kMsgMute = 1226; // to the view: (output, new on/off state)
    static constexpr UINT kMsgGain = 1230; // to the view: (output, new gain word)
    void OnMute();
    void OnGainChanged();
    bool OnGainSlider(bool released);
    void OnPolarity();
    void OnDelayFieldChanged();
    void OnDelaySpinChanged();
    void OnDelayUnit();
    void OnDelayUnitButton(int unit);
    void SetChannelOn(int output, int on);
    void SetChannelPolarity(int output, int polarity);
    void OnGain2Changed();
    bool OnGain2Slider(bool released);
    void OnDelayTripleChanged(int k); // k: 0 ms, 1 cm, 2 inch
    void OnDelayTripleStepped(int spinId, int steps);
    void OnAttackChanged();
    void OnReleaseChanged();
    void OnDelayLinkMode(int) {}

    // --- Steps every load runs ------------------------------------------------------------------
    // The high-pass slope list: the eight slopes and "OFF" in the current language.
    void RefillHpfSlopeList();
    // The speaker group's delay link mode to OnDelayLinkMode; the ms field is read-only while
    // picture 5083 shows.
    void RefreshDelayTripleLock();
    // Every icon unlit and hidden, then each output's position shown, the current output's lit.
    void RefreshSpeakerIcons();
    // Button 5688 shows the picture of the current input source in the current language.
    void UpdateSourceButton();

    // --- Speaker icons and output selection (OutputDlg_Speakers.cpp) ---------------------------
    // Position p (1..24) of output n shown, lit or not; anything outside 1..24 does nothing.
    void ShowSpeakerIcon(int p, int lit, int n);
    void HideSpeakerIcon(int p);
    void SetSpeakerIconCheck(int p, int lit);
    void ShowSpeakerIconWindow(int p, int show);
    // A click on icon 4600 + k.
    void OnSpeakerIcon(int k);
    void UnmarkLinkGroup(int n);
    void MarkLinkGroup(int n);
    void SelectOutput(int n);
    // Output n becomes the current output: the page loads it and its owner is told. Every change
    // of the current output goes through here.
    void MakeOutputCurrent(int n);
    void ToggleLinkView();
    void SetOutputSpeakerType(int n, int t);
    CBtnPng& SpeakerIcon(int p) { return m_btnSpeaker[size_t(SpeakerIconIndex(p))]; }
    // The icon (0..23, of control 4600 + index) of position p (1..24).
    static int SpeakerIconIndex(int p);
    int IconChannel() const { return m_nIconChannel; }

    // --- Link groups and the page's other commands (OutputDlg_Links.cpp) ----------------------
    static constexpr UINT kMsgLinkGroups = 1326; // from the link-group dialog: (output, 0 or 1)
    static constexpr UINT kMsgCopyEq = 1229;     // (from, to)
    static constexpr UINT kMsgShowPage2 = 1325;  // to the view, from the hidden button 5689
    // The confirmed link words become the link table (as the ids LinkIdOfMask gives them);
    // output a's EQ goes to its group, muted around the copy, and the group's strips follow a.
    void OnLinkGroupsChanged(int a);
    // With live sending on: every output of a's link word is muted (mute 1, its on/off byte kept)
    // or given its kept on/off byte back (mute 0), its general unit queued.
    void MuteMaskedOutputs(int a, int mute);
    void CopyEqToLinkGroup(int a);
    void SyncLinkedRoutePanels(int a, int word);
    void ReadLinkedPairOnState(int side);
    void OnCopyEq(int from, int to);
    // Members the program does not call.
    void SetOutputGainLinked(int n, int g);
    void SetMixAState(int k, int n, int keep);
    void SetMixAState0(int n, int keep) { SetMixAState(0, n, keep); }
    void SetMixAState1(int n, int keep) { SetMixAState(1, n, keep); }
    void SetMixAState2(int n, int keep) { SetMixAState(2, n, keep); }
    void SetMixAState3(int n, int keep) { SetMixAState(3, n, keep); }
    void SetMixAState4(int n, int keep) { SetMixAState(4, n, keep); }
    void SetMixAState5(int n, int keep) { SetMixAState(5, n, keep); }
    int IsOutputLinked(int n);
    void ShowLinkPictures(int show);
    void SwapDelayPictures(int flag);
    void MarkAllGeneralDirty();
    void ToggleOutputOn(int n);
    void ReadAllOnStates();
    void SetSourceButtonImage(int k);
    void ReservedHook1() {}
    void ReservedHook2() {}
    int OnState() const { return m_nOnState; }
    CBitButton& RefreshButton() { return m_btnRefresh; }

    // --- Highlighting -------------------------------------------------------------------------
    // Label a in red (on) or its own colour; -1 turns the highlighted label back.
    void HighlightBandLabel(int a, bool on);
    // Field kind 0 frequency, 1 bandwidth, 2 gain of band a.
    void HighlightField(int a, int kind, bool on);
    void HighlightBandAndLabel(int a);
    void ClearHighlights();
    QWidget* HighlightedLabel() const { return m_pHiLabel; }
    CNumEdit* HighlightedField() const { return m_pHiEdit; }

    // --- Keyboard navigation (OutputDlg_Keys.cpp) ---------------------------------------------
    static constexpr UINT kMsgNavigate = 1724; // wParam: field id, lParam: 37 back, 39 forward
    static constexpr UINT kMsgEnterKey = 1725; // wParam: field id
    // The key rules of the page, run before the focused control sees a key; true: consumed.
    bool PreTranslateKey(QWidget* focus, int key) override;
    void OnNavigate(int id, int direction);
    void OnEnterKey(int id);
    // Tab in the view while the page is shown: on to the first band field.
    void FocusFirstBandEdit();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- Read access for the view and the tests -----------------------------------------------
    CFStatic& Graph() { return m_graph; }
    CChangnal_Line& CurvePanel() { return m_curvePanel; }
    CDelayDlg& DelayUnitDialog() { return m_delayUnitDlg; }
    CNumEdit& BandFreqEdit(int a) { return m_edBandFreq[size_t(a)]; }
    CNumEdit& BandBwEdit(int a) { return m_edBandBw[size_t(a)]; }
    CNumEdit& BandGainEdit(int a) { return m_edBandGain[size_t(a)]; }
    CNumSpin& BandGainSpin(int a) { return m_spBandGain[size_t(a)]; }
    CNumSpin& BandFreqSpin(int a) { return m_spBandFreq[size_t(a)]; }
    CNumSpin& BandBwSpin(int a) { return m_spBandBw[size_t(a)]; }
    CBandSlider& BandSlider(int a) { return m_slBandGain[size_t(a)]; }
    CXPButton& BandBypassButton(int a) { return m_btnBandBypass[size_t(a)]; }
    CFontStatic& BandLabel(int a) { return m_stBandLabel[size_t(a)]; }
    CXPButton& AllBypassButton() { return m_btnAllBypass; }
    CXPButton& GraphicEqButton() { return m_btnGraphicEq; }
    CXPButton& ResetEqButton() { return m_btnResetEq; }
    CComBoxBtn& HpfFamilyList() { return m_cbHpfFamily; }
    CComBoxBtn& LpfFamilyList() { return m_cbLpfFamily; }
    CComBoxBtn& HpfSlopeList() { return m_cbHpfSlope; }
    CComBoxBtn& LpfSlopeList() { return m_cbLpfSlope; }
    CComBoxBtn& DelayUnitList() { return m_cbDelayUnit; }
    QLabel& ChannelCaption() { return m_stChannel; }
    CNumEdit& HpfFreqEdit() { return m_edHpfFreq; }
    CNumEdit& LpfFreqEdit() { return m_edLpfFreq; }
    CNumEdit& GainEdit() { return m_edGain; }
    CNumEdit& DelayEdit() { return m_edDelay; }
    CNumEdit& AttackEdit() { return m_edAttack; }
    CNumEdit& ReleaseEdit() { return m_edRelease; }
    CBitButton& MuteButton() { return m_btnMute; }
    CBitButton& PhaseButton() { return m_btnPhase; }
    CBitmapSlider& GainSlider() { return m_slGain; }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetupControls();
    void SetupChannelStrip();
    void SetupCrossover();
    void SetupBand(int a);
    void SetupLists();
    void SetupSpeakerIcons();
    // Strip i's select button and speaker button marked (1) or not (0).
    void MarkStrip(int i, int flag);
    int StripLinkMask(int i);
    // Focus to field id of the page, or for 2812 to the gain strip's field (out of the page).
    void MoveFocusTo(int id);
    void MovePointerToGraphCorner();
    void OnDestroy();
    static void FillFamilyList(CComBoxBtn& list, bool chinese);
    static void FillSlopeList(CComBoxBtn& list, bool chinese);
    static void FillDelayUnitList(CComBoxBtn& list, bool chinese);

    // One load step at a time; each returns false when a set was refused.
    bool LoadEqButtons();
    bool LoadBand(int a);
    bool LoadAllBands();
    void LoadCrossover(bool clampLists);
    void LoadGainAndDelay();
    void LoadPolarityAndLimiter();
    // The range-checked set of a spin, or after a refusal in this load the silent clamped one.
    bool SetSpin(CNumSpin& spin, int value);
    // The set of a hidden field's spin: clamped, never a question.
    static void SetSpinQuietly(CNumSpin& spin, int value);
    void StopLoad();

    CKTV_OutData* CurOut();
    // The other outputs of the current output's link group, in increasing order.
    std::vector<CKTV_OutData*> LinkedOutputs() const;
    void MarkEdited();
    void MarkBand(int a, int fieldKind);
    bool AskYesNo(const char16_t* english, const char16_t* chinese) const;
    void ApplyGainToLinked(int a, int g);
    bool RestoreBandGain(int a);
    void ApplyLanguageButtons(bool chinese);
    bool DispatchCommand(int id);
    // Messages 1326 and 1229 and the hidden button 5689; false for any other.
    bool DispatchLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchCrossoverCommand(int id, int code);
    bool DispatchChannelCommand(int id, int code);
    // Slider moves and delay steps of the channel strip; false when msg is not one of them.
    bool DispatchChannelMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnLimiterChanged(CNumEdit& edit, CNumSpin& spin, int model,
                          void (CKTV_OutData::*set)(int));
    void OnCrossoverFreqChanged(bool highPass);
    // f held on its side of the current output's opposite filter.
    int ClampCrossoverFreq(int f, bool highPass);
    // The filter of the current output, the band thumbs, the filter of each linked output.
    void SetCrossoverFreq(int f, bool highPass);
    void FinishCrossoverEdit(bool highPass);
    void OnCrossoverList(CComBoxBtn& list, int& stored, bool highPass, int (CFilter::*get)() const,
                         void (CFilter::*set)(int, int));

    // Members in declaration order.
    std::array<CBtnPng, 24> m_btnSpeaker;
    QLabel m_stChannel;
    QLabel m_stPicture1, m_stPicture2, m_stPicture3;
    CBitButton m_btnSpare;
    CComBoxBtn m_cbHpfCentre, m_cbLpfCentre;
    CBitButton m_btnRefresh;
    CBitButton m_btnSource;
    CComBoxBtn m_cbDelayUnit;
    CNumSpin m_spDelayMs, m_spDelayCm, m_spDelayInch;
    CNumEdit m_edDelayMs, m_edDelayCm, m_edDelayInch;
    CNumSpin m_spGain2;
    CNumEdit m_edGain2;
    CBitmapSlider m_slGain2;
    CFStatic m_graph;
    CXPButton m_btnResetEq, m_btnGraphicEq;
    std::array<CNumSpin, kBands> m_spBandFreq;
    std::array<CNumEdit, kBands> m_edBandFreq;
    std::array<CXPButton, kBands> m_btnBandBypass;
    CXPButton m_btnAllBypass;
    std::array<CBandSlider, kBands> m_slBandGain;
    std::array<CFontStatic, kBands> m_stBandLabel;
    CComBoxBtn m_cbLpfFamily, m_cbLpfSlope, m_cbHpfFamily, m_cbHpfSlope;
    std::array<CNumSpin, kBands> m_spBandGain;
    std::array<CNumSpin, kBands> m_spBandBw;
    std::array<CNumEdit, kBands> m_edBandGain;
    std::array<CNumEdit, kBands> m_edBandBw;
    CNumSpin m_spHpfFreq;
    CNumEdit m_edHpfFreq;
    CNumSpin m_spLpfFreq;
    CNumEdit m_edLpfFreq;
    CBitButton m_btnMute, m_btnPhase;
    CNumEdit m_edGain;
    CNumSpin m_spGain;
    CBitmapSlider m_slGain;
    CNumEdit m_edDelay;
    CNumSpin m_spDelay;
    CBitmapSlider m_slPolarity;
    CNumSpin m_spRelease, m_spAttack;
    CNumEdit m_edRelease, m_edAttack;
    CLanguageFaces m_bmpBack; // 287 Chinese, 286 English
    CChangnal_Line m_curvePanel;
    CDelayDlg m_delayUnitDlg;
    CKTV_Data* m_pData = nullptr;
    CKTV_OutData* m_pCurOut = nullptr;
    CFilter* m_pBand = nullptr;
    CFilter* m_pHpf = nullptr;
    CFilter* m_pLpf = nullptr;
    CFStatic* m_pGraph = nullptr;
    int m_nFreq = 0, m_nBwIndex = 0, m_nGainIndex = 0, m_nBypass = 0;
    int m_nHpfFreq = 0, m_nLpfFreq = 0, m_nHpfFamily = 0, m_nHpfSlope = 0, m_nLpfFamily = 0,
        m_nLpfSlope = 0;
    int m_bAllBypass = 0, m_bGraphicEq = 0;
    int16_t m_nDelay = 0, m_nGain = 0;
    int m_nPolarity = 0, m_nOnState = 0;
    QWidget* m_pHiLabel = nullptr;
    CNumEdit* m_pHiEdit = nullptr;
    int m_nIconChannel = 0;
    std::array<int, 12> m_nSavedOn{};
    std::array<int, 6> m_nKeptMixA{}; // never filled

    QWidget* m_pOwner = nullptr;
    // Within one load: the user chose to restore the defaults, so the rest loads silently.
    bool m_bLoadRefused = false;
};
