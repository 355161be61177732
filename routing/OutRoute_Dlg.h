#pragma once

#include "BitButton.h"
#include "ColorMenu.h"
#include "OutputStrip.h"
#include "PanelDialog.h"
#include "PhaseSettingDlg.h"
#include "SpeakerType.h"

#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>

class CKTV_OutData;
class QMenu;
class CRouteLinkOwner;

// The speaker-position strip of one output, along the top of the main view (dialog 110). It
// shows the output's channel button and its speaker position, and reports the user's choices to
// its owner, the view, which does the work:
//   1227 (output, 0)        the channel button: make the output current
//   1233..1248 (output, f)  input-route indicator 1..16 toggled to f (the indicators are hidden)
//   1249 (output, t)        speaker position t chosen from the menu, when it is a new one
// Ctrl+C and Ctrl+V post 1228 and 1229 to the strip itself, which ignores them.
class COutRoute_Dlg : public CPanelDialog, public COutputStrip {
public:
    static constexpr int IDD = 110;
    enum ControlId : int {
        IDC_CHANNEL = 2636,
        IDC_SPEAKER = 2847,
        IDC_LINK = 2830,
    };
    static constexpr UINT kMsgChannel = 1227;
    static constexpr UINT kMsgCopy = 1228;
    static constexpr UINT kMsgPaste = 1229;
    static constexpr UINT kMsgFirstInput = 1233; // indicator k: 1232 + k
    static constexpr UINT kMsgSpeakerPosition = 1249;
    static constexpr UINT kMsgLinkGroups = 1326; // from the joint debug dialog, for the output page
    // The link button's clicks: wParam 513 single, 515 double, 516 right button.
    static constexpr UINT kMsgLinkButton = 1244;
    // Commands of the link-group menu (962).
    enum LinkCommand : int {
        ID_CREATE_LINK_GROUP = 32771,
        ID_JOIN_LINK_GROUP = 32772,
        ID_LEAVE_LINK_GROUP = 32773,
        ID_DISSOLVE_LINK_GROUP = 32774,
    };
    static constexpr int kInputs = 16;
    static constexpr QColor kFrameColor{231, 46, 37};

    explicit COutRoute_Dlg(QWidget* parent = nullptr);

    // Set by the owner after creation.
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    QWidget* Owner() const { return m_pOwner; }
    void SetOutData(CKTV_OutData* data) { m_pOutData = data; }
    CKTV_OutData* OutData() const { return m_pOutData; }
    void SetOutputIndex(int index) { m_nOutput = index; }
    int OutputIndex() const { return m_nOutput; }
    void SetLinkMask(int mask) { m_nLinkMask = mask; }
    int LinkMask() const override { return m_nLinkMask; }
    void SetLanguage(int flag) { m_nLanguage = flag; }
    int Language() const { return m_nLanguage; }

    // --- Setters of the view and the output page ---------------------------------------------
    void SetBackgroundBitmap(UINT id);
    UINT BackgroundId() const { return m_nBackId; }
    void SetSelectButtonBitmaps(UINT normal, UINT over, UINT down);
    void SetSelectCheck(int flag) override;
    int GetSelectCheck() const override { return m_btnChannel.GetCheck(); }
    bool IsSelectable() const override { return m_btnChannel.isEnabledTo(this); }
    void SetSpeakerButtonSelected(int flag) override;
    bool IsSpeakerButtonSelected() const { return m_bSpeakerSelected; }
    // The speaker-position button reads the output's position in the program's language.
    void UpdateSpeakerCaption() override;
    void SetLinkFields(int value) override;
    int LinkFieldA() const { return m_nLinkA; }
    int LinkFieldB() const { return m_nLinkB; }
    void SetInputRouted(int k, int flag) override;
    int InputRouted(int k) const;
    void SetInput1Routed(int flag) { SetInputRouted(1, flag); }
    void SetInput2Routed(int flag) { SetInputRouted(2, flag); }
    void SetInput3Routed(int flag) { SetInputRouted(3, flag); }
    void SetInput4Routed(int flag) { SetInputRouted(4, flag); }
    void SetInput5Routed(int flag) { SetInputRouted(5, flag); }
    void SetInput6Routed(int flag) { SetInputRouted(6, flag); }
    void SetInput7Routed(int flag) { SetInputRouted(7, flag); }
    void SetInput8Routed(int flag) { SetInputRouted(8, flag); }
    void SetInput9Routed(int flag) { SetInputRouted(9, flag); }
    void SetInput10Routed(int flag) { SetInputRouted(10, flag); }
    void SetInput11Routed(int flag) { SetInputRouted(11, flag); }
    void SetInput12Routed(int flag) { SetInputRouted(12, flag); }
    void SetInput13Routed(int flag) { SetInputRouted(13, flag); }
    void SetInput14Routed(int flag) { SetInputRouted(14, flag); }
    void SetInput15Routed(int flag) { SetInputRouted(15, flag); }
    void SetInput16Routed(int flag) { SetInputRouted(16, flag); }
    // Values of a linked output mirrored on the strip: the strip shows none of them.
    void ShowGain(int) override {}
    void ShowDelay(int) override {}
    void ShowOnState(int) override {}
    void ShowPolarity(int) override {}
    void ShowSharedValue(int) {}

    // --- The user's actions -------------------------------------------------------------------
    void OnChannelButton();
    void OnSpeakerButton();
    void OnSpeakerPosition(int t);
    void OnInputToggle(int k);
    // Runs the phase settings of the output modally (nothing in the program calls it).
    int OpenPhaseSettings();
    // The speaker-position menu's checks and greys from the snapshot.
    void BuildSpeakerMenuState();
    // The link-group menu's commands (outputs 1..8 only; the owner implements CRouteLinkOwner).
    void OnCreateLinkGroup();
    void OnJoinLinkGroup();
    void OnLeaveLinkGroup();
    void OnDissolveLinkGroup();
    // Mask queries: an output outside this strip's group is linked with another; the first eight
    // link-group ids are all 255; this strip's output is linked with another.
    bool IsOtherGroupLinked() const;
    bool AreFirstEightIdsUnset() const;
    bool IsOutputLinkedToOther() const;
    // The link button's clicks (1244): numbered link groups formed, joined, left and re-joined
    // (the owner implements CRouteLinkOwner and holds the bookkeeping).
    void OnLinkButtonClick(int code);

    // --- Read access ----------------------------------------------------------------------------
    CBitButton& ChannelButton() { return m_btnChannel; }
    CBitButton& SpeakerButton() { return m_btnSpeaker; }
    CBitButton& LinkButton() { return m_btnLink; }
    int LinkButtonCheck() const { return m_btnLink.GetCheck(); }
    CBitButton& InputIndicator(int k) { return m_btnInput[size_t(k - 1)]; }
    CColorMenu& LinkGroupMenu() { return m_menuLink; }
    CPhaseSettingDlg& PhaseSettings() { return m_dlgPhase; }
    const std::array<uint8_t, kSpeakerTableSize>& SpeakerSnapshot() const { return m_bySnapshot; }
    UINT GroupPicture(int group, int language) const;
    int LinkClickMode() const { return m_nLinkClickMode; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key rules of the strip; true when the key was taken. The strip reads the whole key event,
    // so the panels' key-code form stays unused here.
    using CPanelDialog::PreTranslateKey;
    bool PreTranslateKey(QKeyEvent* event);
    void SetInputFaces(int k);
    void PostToOwner(UINT msg, LPARAM lParam);
    void RunJointDebug(bool newGroup);
    // Gives strip i the mask and link-group id and lets the output page mirror it.
    void ApplyLinkMask(CRouteLinkOwner& links, int i, int mask);

    // Members in order.
    QWidget* m_pOwner = nullptr;
    CKTV_OutData* m_pOutData = nullptr;
    CBitButton m_btnSpeaker; // 2847
    CBitButton m_btnLink;    // 2830, hidden
    CBitButton m_btnChannel; // 2636
    QImage m_bmpBack;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
    UINT m_nBackId = 0;
    int m_nLinkA = 0;
    int m_nLinkB = 0;
    int m_nLinkMask = 0;
    int m_nOutput = 0;
    std::array<uint8_t, kSpeakerTableSize> m_bySnapshot{};
    CColorMenu m_menuLink; // menu 962
    CPhaseSettingDlg m_dlgPhase;
    std::array<CBitButton, kInputs> m_btnInput; // 2819..2824, 2831..2840, hidden
    std::array<int, kInputs> m_nRouted{};
    std::array<UINT, 12> m_groupPicturesZh{};
    std::array<UINT, 12> m_groupPicturesEn{};
    int m_nLinkClickMode = 0;
    int m_nLanguage = 1;
    bool m_bSpeakerSelected = false;
    QFont m_fontSpeaker;
};
