/*
 * Handles the left/right link of paired outputs, the play-settings switch that fences off output
 * 1, and the reset of the output speaker-type map. Linking builds mirror pairs and asks a dialog
 * for the copy direction. CopyPairedOutputs then copies each pair's EQ one way and sets
 * OutputLinkTable.group. The link is recorded in g_nLinkMode, g_bLRLink and a byte of the
 * parameter image. Unlinking and the map reset clear the mode, the flag and that byte. Device
 * writes go through SendLock and are queued only while m_bConnected is set.
 */
#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "All_Link_Dlg.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModelFrameBuilders.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ReMap_Dlg.h"
#include "SharedRoutines.h"
#include "SpeakerType.h"

#include <mutex>

// The left/right link of mirrored outputs, the output map reset, the play-settings switch and
// the EQ copies between outputs.

namespace {

// Byte 289 of output record 0: the stored left/right link setting.
constexpr int kLrLinkByte = kOutBase + 289;
// Byte 2 of the play-settings block: while set, output 1 cannot be selected.
constexpr int kPlaySettingsByte = 2;
// Index into g_nStatus, set to 1 when the map reset empties every output's type (choice 1) and to
// 0 when it restores the saved table (choice 2).
constexpr int kStatusMapEmptied = 35;
// Item codes handed to SendCommand after the play-settings byte or the speaker types change.
constexpr int kItemPlaySettings = 8;
constexpr int kItemSpeakerTypes = 6;
constexpr int kItemSpeakerTypeBlock = 7;
// Bitmap id used for both disabled faces of output 1's speaker button while play settings switch
// it off.
constexpr UINT kSwitchedOffFace = 641;
// Speaker types for which CopyOutputEqByType forces a usable high-pass filter after the copy.
constexpr int kTweeterTypes[] = {1, 7, 13, 16, 19};
// Bounds in Hz that the forced filter frequencies are set to.
constexpr int kLowestFreq = 20;
constexpr int kHighestFreq = 20000;

// Shown when BuildMirrorSpeakerPairs finds no pair; g_nLanguage 1 picks the first text, any other
// value the second.
const QString kNoPairChinese = QString::fromUtf8("没有左右通道可以联调!");
const QString kNoPairEnglish = QStringLiteral("No link L&R output !");

// Writes the link setting into the current parameter image under the model lock; the value is
// truncated to a byte.
void StoreLrLinkByte(int value) {
    ModelGuard guard(ModelLock());
    g_byCurImage[kLrLinkByte] = uint8_t(value);
}

// Linear search of kTweeterTypes; any type not listed, negative ones included, gives false.
bool IsTweeter(int type) {
    for (int t : kTweeterTypes)
        if (t == type) return true;
    return false;
}

// The target takes the source's bands and crossover; its EQ fixed-frequency setting stays its own.
void TakeEqKeepingFixedFreq(CKTV_OutData& to, const CKTV_OutData& from) {
    // The value is read before the copy and written back only if the copy changed it.
    const int fixed = to.GetEqFixedFreq();
    to.CopyEqFrom(from);
    if (to.GetEqFixedFreq() != fixed) to.SetEqFixedFreq(fixed);
}

} // namespace

// Accepts only WM_COMMAND with notification code 0 in the high word. A true result means one of
// the three ids was handled.
bool CTOLMARView::OnLrLinkMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND || HIWORD(wParam) != 0) return false;
    switch (LOWORD(wParam)) {
    case kCmdPlaySettings:
        OnPlaySettingsCmd();
        return true;
    case kCmdLinkLeftRight:
        OnLinkLeftRight();
        return true;
    case kCmdOutputMapReset:
        OnOutputMapReset();
        return true;
    default:
        return false;
    }
}

// --- EQ copies --------------------------------------------------------------------------------

void CTOLMARView::CopyOutputEq(int a, int b) {
    // Resolves both outputs. A missing data model, an unknown index or a copy onto itself does
    // nothing.
    CKTV_OutData* from = m_pData ? m_pData->GetOutData(a) : nullptr;
    CKTV_OutData* to = m_pData ? m_pData->GetOutData(b) : nullptr;
    if (!from || !to || from == to) return;
    // The lock covers both the copy and the send. SendLock is recursive because CopyPairedOutputs
    // already holds it when it calls here.
    std::lock_guard<std::recursive_mutex> lock(SendLock());
    TakeEqKeepingFixedFreq(*to, *from);
    // While offline only the model changes. While connected, the target's whole record is written
    // to the image and one block frame for output b is queued.
    if (!m_bConnected) return;
    to->WriteAllToImage();
    Queue(BuildBlockFrame(0, kClassOutput, b, 1, 1));
}

void CTOLMARView::CopyOutputEqByType(int a, int b) {
    CKTV_OutData* from = m_pData ? m_pData->GetOutData(a) : nullptr;
    CKTV_OutData* to = m_pData ? m_pData->GetOutData(b) : nullptr;
    if (!from || !to || from == to) return;
    // Here the copy runs before the lock; SendLock is taken only around the send below.
    TakeEqKeepingFixedFreq(*to, *from);
    CFilter* hpf = to->GetHPF();
    CFilter* lpf = to->GetLPF();
    // For the listed types, a high-pass filter left below 20 Hz is lifted. Example: HPF 10 Hz with
    // LPF 5 Hz becomes 20 Hz and 20000 Hz, while an LPF already at or above 20 Hz is kept. A
    // high-pass filter whose slope is off gets slope 1.
    if (IsTweeter(to->GetSpeakerType()) && hpf && lpf) {
        if (hpf->GetFreq() < kLowestFreq) {
            hpf->SetFreq(kLowestFreq, 0);
            if (lpf->GetFreq() < kLowestFreq) lpf->SetFreq(kHighestFreq, 0);
        }
        if (hpf->GetSlope() == kSlopeOff) hpf->SetSlope(1, 0);
    }
    if (!m_bConnected) return;
    std::lock_guard<std::recursive_mutex> lock(SendLock());
    // Hold-off is set to 0 before the write and queue and back to 1 after, the same bracket
    // ResetInputEqFreqs uses.
    SetHoldOff(0);
    to->WriteAllToImage();
    Queue(BuildBlockFrame(0, kClassOutput, b, 1, 1));
    SetHoldOff(1);
}

// Queues only the output's general block, built by WriteGeneralBlock(1). Nothing is sent for an
// unknown output or while disconnected.
void CTOLMARView::QueueOutputGeneral(int n) {
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(n) : nullptr;
    if (!out || !m_bConnected) return;
    std::lock_guard<std::recursive_mutex> lock(SendLock());
    Queue(ToQueueMessage(out->WriteGeneralBlock(1)));
}

// Walks LeftRightPairList and skips unused entries. Direction 0 copies first onto second; any
// other value copies second onto first, and each target's group is set to its source. Example:
// pair (2,3) with direction 1 sets group[2] to 3 and copies output 3's EQ onto 2. Returns 1 if any
// used pair was copied, otherwise 0.
int CTOLMARView::CopyPairedOutputs(int direction) {
    std::lock_guard<std::recursive_mutex> lock(SendLock());
    int copied = 0;
    for (const SpeakerPair& pair : LeftRightPairList) {
        if (!pair.used) continue;
        const int source = direction == 0 ? pair.first : pair.second;
        const int target = direction == 0 ? pair.second : pair.first;
        OutputLinkTable.group[target] = source;
        CopyOutputEq(source, target);
        copied = 1;
    }
    return copied;
}

// --- The link state ---------------------------------------------------------------------------

void CTOLMARView::ApplyOutputLinkState() {
    // The current output's linked marks are cleared before the link table is reinitialised,
    // because DeselectLinkedOutputs reads the old groups.
    const int current = CurrentOutput.load();
    DeselectLinkedOutputs(current);
    if (m_pData) m_pData->InitLinkTable();
    // Linked: the flag is set to 1 before ApplyLinkModeToStrips runs, so that call takes its
    // linked branch and does not come back here. The pairs are then rebuilt and copied
    // first-to-second, the stored byte is set and the current group is reselected.
    if (g_nLinkMode.load() != 0) {
        if (g_bLRLink.load() == 0) {
            g_bLRLink = 1;
            m_btnLrLink.SetCheck(1);
            ApplyLinkModeToStrips();
        }
        if (BuildLeftRightSpeakerPairs()) CopyPairedOutputs(0);
        StoreLrLinkByte(1);
        SelectLinkedOutputs(current);
        m_btnLrLink.SetCheck(1);
        return;
    }
    // Unlinked: every speaker button is re-enabled, and every strip except the current one loses
    // its selection marks.
    g_bLRLink = 0;
    for (COutRoute_Dlg& strip : m_strips)
        strip.SpeakerButton().setEnabled(true);
    m_btnLrLink.SetCheck(0);
    m_outputPage.Graph().HighlightBand(-1);
    for (int i = 0; i < kOutputs; ++i) {
        if (i == current) continue;
        m_strips[size_t(i)].SetSelectCheck(0);
        m_strips[size_t(i)].SetSpeakerButtonSelected(0);
    }
}

// While linked, the speaker buttons are locked. If the current output is out of range or has type
// 0, selecting the first output with a nonzero type is posted rather than applied directly. With
// no such output, nothing is selected.
void CTOLMARView::ApplyLinkModeToStrips() {
    if (g_bLRLink.load() != 0) {
        for (COutRoute_Dlg& strip : m_strips)
            strip.SpeakerButton().setEnabled(false);
        const int current = CurrentOutput.load();
        if (current >= 0 && current < kOutputs && ChannelType(current) != 0) return;
        for (int i = 0; i < kOutputs; ++i)
            if (ChannelType(i) != 0) {
                ::PostMessage(this, kMsgSelectOutput, WPARAM(i), 0);
                return;
            }
        return;
    }
    // Unlinked, the buttons come back and ApplyOutputLinkState takes over, which re-enters here
    // only after it has set g_bLRLink to 1.
    for (COutRoute_Dlg& strip : m_strips)
        strip.SpeakerButton().setEnabled(true);
    ApplyOutputLinkState();
}

// Reflects the play-settings byte on output 1. When the byte is set, a current output 1 moves to
// output 0 and output 1's channel button is disabled; its speaker button is disabled too when not
// linked. The play-settings button shows the byte.
void CTOLMARView::UpdateOutput2Switch() {
    int byte = 0;
    {
        ModelGuard guard(ModelLock());
        byte = system_play_type[kPlaySettingsByte];
    }
    // The selection moves away before output 1's buttons are disabled.
    if (CurrentOutput.load() == 1 && byte != 0) OnSelectOutput(0);
    COutRoute_Dlg& strip = m_strips[1];
    strip.ChannelButton().setEnabled(byte == 0 ? 1 : 0 != 0);
    if (g_bLRLink.load() == 0) {
        strip.SpeakerButton().SetDisabledBitmaps(kSwitchedOffFace, kSwitchedOffFace);
        strip.SpeakerButton().setEnabled(byte == 0 ? 1 : 0 != 0);
    }
    m_btnPlaySettings.SetCheck(byte != 0 ? 1 : 0);
}

// Toggles the byte: it becomes the opposite of the button's present check, UpdateOutput2Switch
// then resets the button from the byte, and the item is sent last.
void CTOLMARView::OnPlaySettingsCmd() {
    {
        ModelGuard guard(ModelLock());
        system_play_type[kPlaySettingsByte] = m_btnPlaySettings.GetCheck() ? 0 : 1;
    }
    UpdateOutput2Switch();
    SendCommand(kItemPlaySettings, 0);
}

// Clears the mode, the stored byte and the flag, and renames output 0 to kModelName as linking and
// the map reset also do. g_nLinkMode is cleared before ApplyOutputLinkState, so that call takes
// its unlinked branch.
void CTOLMARView::UndoLeftRightLink() {
    m_btnLrLink.SetCheck(0);
    g_nLinkMode = 0;
    StoreLrLinkByte(0);
    if (m_pData) m_pData->GetOutData(0)->SetName(QString::fromLatin1(kModelName));
    g_bLRLink = 0;
    ApplyLinkModeToStrips();
    ApplyOutputLinkState();
    const int current = CurrentOutput.load();
    for (int i = 0; i < kOutputs; ++i) {
        if (i == current) continue;
        m_strips[size_t(i)].SetSelectCheck(0);
        m_strips[size_t(i)].SetSpeakerButtonSelected(0);
    }
}

// A press while linked unlinks. Otherwise linking needs at least one mirror pair, and cancelling
// the direction dialog leaves everything unchanged.
void CTOLMARView::OnLinkLeftRight() {
    if (g_nLinkMode.load() != 0) {
        UndoLeftRightLink();
        return;
    }
    if (!BuildMirrorSpeakerPairs()) {
        const bool chinese = g_nLanguage.load() == 1;
        AfxMessageBox(chinese ? kNoPairChinese : kNoPairEnglish, MB_OK, chinese ? -2 : -3);
        return;
    }
    CAll_Link_Dlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    // m_nSyncMode goes straight to CopyPairedOutputs, where 0 copies first onto second.
    const int direction = dialog.m_nSyncMode;
    if (g_bLRLink.load() == 0) {
        g_bLRLink = 1;
        m_btnLrLink.SetCheck(1);
        ApplyLinkModeToStrips();
    }
    if (BuildLeftRightSpeakerPairs()) {
        // When any pair was copied the panels reload from the data; otherwise the output page
        // reads the pair state for this direction.
        if (CopyPairedOutputs(direction))
            RefreshPanelsFromData();
        else
            m_outputPage.ReadLinkedPairOnState(direction);
    }
    // The mode and stored byte are set only after the copies, then the current output's group is
    // marked.
    g_nLinkMode = 1;
    StoreLrLinkByte(1);
    if (m_pData) m_pData->GetOutData(0)->SetName(QString::fromLatin1(kModelName));
    SelectLinkedOutputs(CurrentOutput.load());
}

// --- The output map ---------------------------------------------------------------------------

void CTOLMARView::OnOutputMapReset() {
    // Choice 1 empties every output's type and default mix; choice 2 restores the types from
    // g_bySavedSpeakerTypeTable; any other result returns without change.
    CReMap_Dlg dialog(this);
    // Only the dialog's own buttons choose: a run ended any other way (its close box, the end of
    // the program) leaves the map as it is.
    if (dialog.DoModal() != IDOK) return;
    const int choice = dialog.m_nResult;
    if (choice != 1 && choice != 2) return;
    const int current = CurrentOutput.load();
    g_nStatus[kStatusMapEmptied] = choice == 1 ? 1 : 0;
    if (choice == 1) {
        // Choice 1 clears the mixes before the types change; choice 2 rebuilds them from the new
        // types after both loops.
        for (int i = 0; i < kOutputs; ++i)
            m_mixer.SetDefaultMix(i, 0);
    }
    // The first pass hides each old icon and shows type 0 in its place; ChannelType itself is not
    // changed until the second pass.
    for (int i = 0; i < kOutputs; ++i) {
        ReleaseSpeakerType(ChannelType(i), i);
        m_outputPage.HideSpeakerIcon(ChannelType(i));
        m_outputPage.ShowSpeakerIcon(0, i == current, i);
    }
    for (int i = 0; i < kOutputs; ++i) {
        ReleaseSpeakerType(ChannelType(i), i);
        m_outputPage.HideSpeakerIcon(ChannelType(i));
        // Example: with choice 2 and a saved byte of 4 at kChannelTypeBase + 3, output 3 gets type
        // 4 in ChannelType, on its strip, in the data model and in system_spk_type.
        const int type = choice == 1 ? 0 : g_bySavedSpeakerTypeTable[kChannelTypeBase + i];
        ChannelType(i) = uint8_t(type);
        m_outputPage.ShowSpeakerIcon(type, i == current, i);
        TakeSpeakerType(type, 0);
        m_strips[size_t(i)].SetOutputIndex(i);
        m_strips[size_t(i)].UpdateSpeakerCaption();
        if (m_pData) m_pData->GetOutData(i)->SetSpeakerType(type);
        {
            ModelGuard guard(ModelLock());
            system_spk_type[i] = uint8_t(type);
        }
        if (choice == 1 && i == current) m_outputPage.LoadCurrentChannel();
    }
    // Output by output, a release can free a position that an earlier output has just taken, and
    // the hide of an output's old position can hide the icon an earlier output has just shown.
    RebuildSpeakerTypeStates();
    m_outputPage.RefreshSpeakerIcons();
    if (choice == 2) {
        for (int i = 0; i < kOutputs; ++i)
            m_mixer.SetDefaultMix(i, ChannelType(i));
    }
    // The speaker types to the device, through the locked queue and only while connected.
    SendCommand(kItemSpeakerTypes, 0);
    SendCommand(kItemSpeakerTypeBlock, 0);
    // The current output's mix is set once more, behind a range check. Choice 2 reloads the
    // current channel only after every type is final.
    if (current >= 0 && current < kOutputs)
        m_mixer.SetDefaultMix(current, choice == 1 ? 0 : ChannelType(current));
    if (choice == 2) m_outputPage.LoadCurrentChannel();
    // Every link ends: the stored setting first, so nothing relinks the pairs.
    g_nLinkMode = 0;
    StoreLrLinkByte(0);
    if (m_pData) m_pData->GetOutData(0)->SetName(QString::fromLatin1(kModelName));
    g_bLRLink = 0;
    for (COutRoute_Dlg& strip : m_strips)
        strip.SpeakerButton().setEnabled(true);
    m_outputPage.Graph().HighlightBand(-1);
    m_btnLrLink.SetCheck(0);
    // Each output becomes its own link group, and only the current strip stays selected.
    for (int i = 0; i < kOutputs; ++i) {
        OutputLinkTable.group[i] = i;
        m_strips[size_t(i)].SetSelectCheck(i == current ? 1 : 0);
        m_strips[size_t(i)].SetSpeakerButtonSelected(i == current ? 1 : 0);
    }
}
