/*
 * Handles what the output strips, output page, mixer and gain strip report to the view. Selection,
 * gain and speaker type work on link groups read from OutputLinkTable.group, where outputs holding
 * the same value move together. The current output's group marks its strips and icons, and a gain
 * change moves every linked output by the same difference. Model writes go through ModelLock;
 * device sends go through SendCommand, SendOutputTypes or a queued block frame. It also switches
 * between output page, mixer and lock picture, and reports the network module's factory-default
 * result.
 */
#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "Frames.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "SpeakerType.h"
#include "Texts.h"
#include "ValueTables.h"

#include <algorithm>

// What the panels hosted by the view report: output selection, gain and speaker position of an
// output and its link group, the master level, the choice between output page and mixer, and the
// network module's factory-default note.

namespace {

constexpr int kStatusScanOrder = 35; // 1 while output 0's position is "none"
// Upper bound of a gain word; linked gains are clamped into 0..600.
constexpr int kMaxGainWord = 600;
constexpr int kSourceLevelCodes = 5; // source codes with a master level byte (2 + code)
constexpr int kSoundOnByte = 6;      // of system_data
// Messages accepted and dropped without any action.
constexpr UINT kMsgEmpty1232 = 1232;
constexpr UINT kMsgEmpty1327 = 1327;
constexpr UINT kMsgShowWifiPage = 1325;
constexpr UINT kCmdPanelSwitch = 2819;
constexpr UINT kMsgListSelect = 0x722;

// The input equaliser's first fifteen bands; the others keep the output's centre frequencies.
constexpr int kInputEqFreqs15[15] = {20,   32,   53,   87,   143,  235,   386,  632,
                                     1035, 1696, 2778, 4551, 7455, 12210, 20000};

constexpr TextPair kFactoryDefaultDone{u"恢复WIFI出厂设置成功",
                                       u"Load WIFI factory default success"};
constexpr TextPair kFactoryDefaultFailed{u"恢复WIFI出厂设置失败",
                                         u"Load WIFI factory default failure"};

bool IsOutput(int n) {
    return n >= 0 && n < CTOLMARView::kOutputs;
}

// Group values are read atomically; two outputs are linked when their entries hold the same value.
bool InGroup(int i, int group) {
    return OutputLinkTable.group[i].load() == group;
}

int GroupOf(int n) {
    return OutputLinkTable.group[n].load();
}

} // namespace

bool CTOLMARView::OnPanelMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int w = static_cast<int>(wParam);
    const int l = static_cast<int>(lParam);
    if (msg >= COutRoute_Dlg::kMsgFirstInput && msg < COutRoute_Dlg::kMsgFirstInput + 16)
        return true; // the strips' input indicators are only shown, never acted on
    if (msg == COutRoute_Dlg::kMsgLinkGroups) {
        m_outputPage.OnMessage(msg, wParam, lParam); // the confirmed link groups
        return true;
    }
    switch (msg) {
    case WM_COMMAND: {
        const int id = static_cast<int>(wParam & 0xFFFF);
        if (id == int(kCmdPanelToggle)) {
            OnPanelToggle();
        } else if (id == int(kCmdPanelSwitch)) {
            // Flips from the present check: after the flip a checked button shows the mixer and an
            // unchecked one the output page.
            const int mixer = m_btnPanelSwitch.GetCheck() ? 0 : 1;
            m_btnPanelSwitch.SetCheck(mixer);
            m_outputPage.setVisible(mixer == 0);
            m_mixer.setVisible(mixer != 0);
        } else if (id >= 2561 && id <= 2563) {
            // Button 2561 opens page 1, 2562 page 0 and 2563 page 2; pressing the page already
            // shown does nothing.
            static constexpr int kPageOfButton[3] = {1, 0, 2};
            const int page = kPageOfButton[id - 2561];
            if (page != m_nCurPage) ShowPage(page, 1);
        } else if (id >= 2066 && id <= 2069) {
            // Ids 2066 to 2069 map to sound-field 0 to 3.
            OnSoundFieldButton(id - 2066);
        } else {
            return false;
        }
        return true;
    }
    case kMsgStripOnOff:
        OnStripOnOff(w, l);
        return true;
    case kMsgSelectOutput:
    case CMixInPutCom::kMsgSelectOutput:
        OnSelectOutput(w);
        return true;
    case kMsgStripGain:
        OnStripGainChanged(w, l);
        return true;
    case kMsgStripPolarity:
        m_outputPage.SetChannelPolarity(w, l);
        return true;
    case kMsgStripSpeakerType:
        OnStripSpeakerType(w, l);
        return true;
    case kMsgDefaultMix:
        OnDefaultMix(w, l);
        return true;
    case kMsgConfirmResult:
        OnLinkNote(lParam);
        return true;
    case CGainDlg::kMsgValueChanged:
        OnGainStripChanged();
        return true;
    case CMixInPutCom::kMsgMixerLevel:
        OnStripInputRouted(wParam, lParam);
        return true;
    case kMsgShowPanel:
        ShowMainPanel(0, l);
        return true;
    case kMsgShowWifiPage:
        ShowPage(2, 1);
        return true;
    case kMsgListSelect:
        OnDropListSelect(w);
        return true;
    case kMsgEmpty1232:
    case kMsgEmpty1327:
        return true;
    default:
        return false;
    }
}

void CTOLMARView::OnStripOnOff(int n, int on) {
    m_outputPage.SetChannelOn(n, on);
}

// --- Output selection -----------------------------------------------------------------------

void CTOLMARView::OnSelectOutput(int n) {
    // Selecting the current output or an out-of-range one does nothing. Every strip is cleared and
    // the mixer leaves each channel before the new group is marked, so no mark from the old group
    // remains.
    const int current = CurrentOutput.load();
    if (n == current || !IsOutput(n)) return;
    for (int i = 0; i < kOutputs; ++i) {
        m_strips[size_t(i)].SetSelectCheck(0);
        m_strips[size_t(i)].SetSpeakerButtonSelected(0);
        MixerChannelLeave(i);
    }
    m_mixer.update();
    // The old output's icon and its linked icons are unchecked while the old group is still
    // current.
    if (IsOutput(current)) {
        m_outputPage.SetSpeakerIconCheck(ChannelType(current), 0);
        DeselectLinkedOutputs(current);
    }
    m_outputPage.MakeOutputCurrent(n);
    // Example: with groups 0,1,2,2 for the first four outputs, selecting output 3 marks strips 2
    // and 3.
    const int group = GroupOf(n);
    for (int i = 0; i < kOutputs; ++i) {
        if (InGroup(i, group)) {
            m_strips[size_t(i)].SetSelectCheck(1);
            m_strips[size_t(i)].SetSpeakerButtonSelected(1);
        }
        MixerChannelEnter(i);
    }
    m_outputPage.SetSpeakerIconCheck(ChannelType(n), 1);
    SelectLinkedOutputs(n);
    InvalidateStripArea();
}

// Only the other members of n's group are touched; n keeps its own marks.
void CTOLMARView::DeselectLinkedOutputs(int n) {
    if (!IsOutput(n)) return;
    const int group = GroupOf(n);
    for (int j = 0; j < kOutputs; ++j) {
        if (j == n || !InGroup(j, group)) continue;
        m_outputPage.Graph().HighlightBand(-1);
        m_outputPage.SetSpeakerIconCheck(ChannelType(j), 0);
    }
}

void CTOLMARView::SelectLinkedOutputs(int n) {
    if (!IsOutput(n)) return;
    const int group = GroupOf(n);
    for (int j = 0; j < kOutputs; ++j) {
        if (j == n || !InGroup(j, group)) continue;
        m_strips[size_t(j)].SetSelectCheck(1);
        m_strips[size_t(j)].SetSpeakerButtonSelected(1);
        m_outputPage.Graph().HighlightBand(-1);
        m_outputPage.SetSpeakerIconCheck(ChannelType(j), 1);
    }
}

// The whole group's channel buttons show checked when any member's select box is checked. The
// other members then display output n's gain word.
void CTOLMARView::SyncLinkedStripButtons(int n, int group) {
    bool checked = false;
    for (int i = 0; i < kOutputs; ++i)
        checked |= InGroup(i, group) && m_strips[size_t(i)].GetSelectCheck() != 0;
    for (int i = 0; i < kOutputs; ++i)
        if (InGroup(i, group)) m_strips[size_t(i)].ChannelButton().SetCheck(checked ? 1 : 0);
    CKTV_OutData* out = m_pData && IsOutput(n) ? m_pData->GetOutData(n) : nullptr;
    if (!out) return;
    for (int j = 0; j < kOutputs; ++j)
        if (j != n && InGroup(j, group)) m_strips[size_t(j)].ShowGain(out->GetGainWord());
}

// --- Gain and speaker position of an output -----------------------------------------------------

void CTOLMARView::OnStripGainChanged(int n, int g) {
    // m_nGainDelta stays 0 when the value is unchanged or the output is unknown, so no linked
    // output moves.
    m_nGainDelta = 0;
    CKTV_OutData* out = m_pData && IsOutput(n) ? m_pData->GetOutData(n) : nullptr;
    if (!out) return;
    // The difference is taken from the stored word, so that the group keeps its differences
    // after any load.
    if (out->GetGainWord() != g) {
        m_nGainDelta = g - out->GetGainWord();
        out->SetGain(g);
        m_strips[size_t(n)].ShowGain(g);
        out->SetOn(1);
        if (m_outputPage.MuteButton().GetCheck()) m_outputPage.MuteButton().SetCheck(0);
    }
    if (m_nGainDelta == 0) return;
    const int group = GroupOf(n);
    for (int j = 0; j < kOutputs; ++j) {
        CKTV_OutData* linked = j != n && InGroup(j, group) ? m_pData->GetOutData(j) : nullptr;
        if (!linked) continue;
        // Example: a delta of +50 on a linked output at 580 gives 600, and a delta of -100 at 30
        // gives 0.
        const int moved = std::clamp(linked->GetGainWord() + m_nGainDelta, 0, kMaxGainWord);
        linked->SetGain(moved);
        m_strips[size_t(j)].ShowGain(moved);
    }
}

void CTOLMARView::OnStripSpeakerType(int n, int t) {
    if (!IsOutput(n) || !IsSpeakerType(t)) return;
    // The old type is released and its icon hidden before the new one is stored, shown and taken.
    g_nStatus[kStatusScanOrder] = t == 0 ? 1 : 0;
    const int old = ChannelType(n);
    ReleaseSpeakerType(old, n);
    m_outputPage.HideSpeakerIcon(old);
    ChannelType(n) = uint8_t(t);
    m_outputPage.ShowSpeakerIcon(t, n == CurrentOutput.load() ? 1 : 0, n);
    TakeSpeakerType(t, 0);
    m_strips[size_t(n)].UpdateSpeakerCaption();
    {
        ModelGuard guard(ModelLock());
        system_spk_type[n] = uint8_t(t);
    }
    // The type is written under the lock before it is sent. Then the current channel reloads and
    // the default mix follows the new type.
    SendOutputTypes(n, 0);
    if (n == CurrentOutput.load()) m_outputPage.LoadCurrentChannel();
    m_outputPage.Graph().HighlightBand(-1);
    OnDefaultMix(n, t);
}

void CTOLMARView::OnDefaultMix(int n, int position) {
    m_mixer.SetDefaultMix(n, position);
}

void CTOLMARView::OnStripInputRouted(WPARAM change, LPARAM state) {
    const MixChange c = UnpackMixChange(change);
    // Inputs count from 1 to kInputs; any other input, or an unknown output, is dropped.
    if (!IsOutput(c.output) || c.input < 1 || c.input > COutRoute_Dlg::kInputs) return;
    if (COutputStrip* strip = OutputStrip(c.output)) strip->SetInputRouted(c.input, state ? 1 : 0);
}

// --- Master level of the current source ---------------------------------------------------------

void CTOLMARView::OnGainStripChanged() {
    // Hold-off starts even when the value turns out to be unchanged.
    StartHoldOff();
    const int v = m_gainStrip.GetValue();
    {
        ModelGuard guard(ModelLock());
        const int s = pc_source_set[0];
        // Only source codes 0 to 4 have a level byte at pc_source_set[2 + code]. For other sources
        // the value is compared with 0: a value of 0 returns early, and any other value is sent
        // without storing a level.
        const bool hasLevel = s >= 0 && s < kSourceLevelCodes;
        if (v == (hasLevel ? pc_source_set[2 + s] : 0)) return;
        if (hasLevel) pc_source_set[2 + s] = uint8_t(v);
        // Any level change turns sound on if it was off, and the gain strip is unmuted.
        if (system_data[kSoundOnByte] == 0) system_data[kSoundOnByte] = 1;
    }
    if (m_gainStrip.MuteButton().GetCheck()) m_gainStrip.MuteButton().SetCheck(0);
    SetSystemDataPending(1);
    SendCommand(kItemSourceSet, 0);
}

// --- Output page, mixer and lock picture --------------------------------------------------------

void CTOLMARView::ShowMainPanel(int /*ignored*/, int mixer) {
    // The lock button overrides the mixer argument; while it is checked only the lock picture
    // shows.
    if (m_btnLock.GetCheck()) {
        m_lockPicture.show();
        m_outputPage.hide();
        m_mixer.hide();
    } else {
        m_lockPicture.hide();
        m_outputPage.setVisible(mixer == 0);
        m_mixer.setVisible(mixer != 0);
    }
    update();
}

void CTOLMARView::OnPanelToggle() {
    // The button then shows the panel just chosen, checked for the mixer.
    const int mixer = m_btnPanelToggle.GetCheck() ? 0 : 1;
    ShowMainPanel(0, mixer);
    m_btnPanelToggle.SetCheck(mixer);
}

// --- The network module's factory default -------------------------------------------------------

void CTOLMARView::OnLinkNote(LPARAM result) {
    const int language = g_nLanguage.load();
    // Over USB the result picks the success or the failure note. Over WiFi the result is not read:
    // the address is reset before and after the connection toggle.
    if (g_nLinkType == kLinkUsb) {
        g_bTransfer = 0;
        const TextPair& text = result != 0 ? kFactoryDefaultDone : kFactoryDefaultFailed;
        TimedMessageBox(this, text.Text(language), QString(), MB_OK, language, 2000);
    } else if (g_nLinkType == kLinkWifi) {
        // The module answers at its factory address again once it has reset.
        ResetDeviceAddress();
        OnConnect();
        GetNetSocket().SetReachable(0);
        ResetDeviceAddress();
        TimedMessageBox(this, TextWifiConnectFail.Text(language), QString(), MB_OK, language, 2000);
    }
}

// --- The input page's EQ reset -----------------------------------------------------------------

void CTOLMARView::ResetInputEqFreqs(int k) {
    // The whole reset, including the send, runs under the model lock.
    ModelGuard guard(ModelLock());
    CMusic_InData* in = m_pData ? m_pData->GetMusicInData(k) : nullptr;
    if (!in) return;
    for (int b = 0; b < kIsoBands; ++b)
        if (CFilter* band = in->GetBand(b))
            band->ResetBand(b < 15 ? kInputEqFreqs15[b] : g_nIsoBandFreqs[size_t(b)]);
    // While offline only the model changes. While connected, the input's record goes to the image
    // and one block frame is queued, inside the same hold-off bracket CopyOutputEqByType uses.
    if (!m_bConnected) return;
    SetHoldOff(0);
    in->WriteToImage();
    Queue(BuildBlockFrame(0, kClassMusic, k, 1, 1));
    SetHoldOff(1);
}
