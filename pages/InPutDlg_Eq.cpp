/*
 * Handles the band grid's user actions. The frequency, Q, gain and fader handlers read the new
 * value from a spin or the fader and write it to the band only when it differs; they then refresh
 * the bypass display and the all-bypass button, and mark the band in the graph, its label and its
 * field. The all-bypass, reset and mode buttons act on the whole bound input after a yes/no
 * question in the current language. OnMessage and DispatchCommand route messages and command ids
 * to these handlers by id block. PreTranslateKey posts navigation messages that OnNavigate and
 * OnEnterKey turn into focus moves.
 */
#include "InPutDlg.h"

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "Music_InData.h"
#include "ParamImage.h"

#include <QApplication>
#include <QKeyEvent>

// The band grid of the input page: band edits, bypass, the all-bands bypass, the reset, the mode
// switch, the highlights, the graph's messages and the keyboard.

namespace {
// ShowBandBypass shows this index as the text 0.0.
constexpr int kGainIndexFlat = 200; // 0 dB
constexpr int kBack = 37;
constexpr int kForward = 39;
// These bases match the edit ids that InputItems gives the frequency, Q and gain rows.
constexpr int kFreq = 3550, kQ = 3600, kGain = 3650;
// kLast is 14, so keyboard navigation covers only the fifteen shown bands.
constexpr int kLast = CInPutDlg::kShownBands - 1;
constexpr QColor kLabelColour{0, 0, 0};
constexpr QColor kLabelHighlight{255, 0, 0};

// A prompt in both languages; AskYesNo shows the one that matches g_nLanguage.
struct Question {
    const char16_t* english;
    const char16_t* chinese;
};
constexpr Question kAskBypassAll{u"Whether ByPass All EQ?", u"是否直通所有均衡?"};
constexpr Question kAskRestoreAll{u"Whether Restore All EQ?", u"是否恢复所有均衡?"};
constexpr Question kAskToGraphic{u"Whether the P.EQ Mode convert to G.EQ Mode?",
                                 u"是否把参量均衡模式转换为图示均衡模式?"};
constexpr Question kAskToParametric{u"Whether the G.EQ Mode convert to P.EQ Mode?",
                                    u"是否把图示均衡模式转换为参量均衡模式?"};
constexpr Question kAskResetAll{u"Whether the reset All EQ?", u"是否重置所有均衡?"};

// Band of a field id in the column starting at base, or -1.
int BandOf(int id, int base) {
    // For example, 3566 gives i = 16, which is above 14, so the result is -1: hidden bands never
    // count.
    const int i = id - base;
    return i >= 0 && i <= kLast ? i : -1;
}
} // namespace

// Language 1 gets the Chinese text and caption, and the result is true only for IDYES.
bool CInPutDlg::AskYesNo(const char16_t* english, const char16_t* chinese) const {
    const bool zh = g_nLanguage.load() == 1;
    return AfxMessageBox(QString::fromUtf16(zh ? chinese : english), MB_YESNO,
                         zh ? kCaptionPromptChinese : kCaptionPromptEnglish) == IDYES;
}

// --- Highlights --------------------------------------------------------------------------------

void CInPutDlg::HighlightLabel(int i) {
    // The previous label is reset to black first, so at most one label is red; an index outside
    // 0..30 such as -1 just clears.
    if (m_pHiLabel) m_pHiLabel->SetTextColor(kLabelColour);
    m_pHiLabel = nullptr;
    if (i < 0 || i >= kBands) return;
    m_pHiLabel = &Ctl().stBand[size_t(i)];
    m_pHiLabel->SetTextColor(kLabelHighlight);
}

// Like the label, at most one field is highlighted, and null clears it.
void CInPutDlg::HighlightField(CNumEdit* field) {
    if (m_pHiEdit) m_pHiEdit->SetHighlight(false);
    m_pHiEdit = field;
    if (m_pHiEdit) m_pHiEdit->SetHighlight(true);
}

void CInPutDlg::ClearHighlights() {
    HighlightLabel(-1);
    HighlightField(nullptr);
}

// Marks the graph's band, the band label and the edited field together, replacing whatever was
// marked before.
void CInPutDlg::MarkBand(int i, CNumEdit* field) {
    Ctl().graph.HighlightBand(i);
    HighlightLabel(i);
    HighlightField(field);
}

// --- Bands -------------------------------------------------------------------------------------

void CInPutDlg::ShowBandBypass(int off, int i) {
    Controls& c = Ctl();
    const auto k = size_t(i);
    c.btnBypass[k].SetChecked(off ? 1 : 0);
    if (!off) return;
    c.edGain[k].setText(QStringLiteral("0.0"));
    c.spGain[k].SetPos(kGainIndexFlat);
    c.slFader[k].SetPosByMode(kGainIndexFlat);
}

// Does nothing while no input is bound; otherwise the button follows the input's own all-bypass
// state.
void CInPutDlg::UpdateAllBypassButton() {
    if (!m_pCurIn) return;
    m_bAllBypass = m_pCurIn->UpdateEqBypass();
    Ctl().btnAllBypass.SetCheck(m_bAllBypass);
}

// m_pBand and m_nFreq keep the last edited band and value after this returns.
void CInPutDlg::OnBandFreq(int i) {
    if (!(m_pBand = Band(i))) return;
    m_nFreq = Ctl().spFreq[size_t(i)].GetPos();
    if (m_pBand->GetFreq() != m_nFreq) m_pBand->SetFreq(m_nFreq, 1);
    MarkBand(i, &Ctl().edFreq[size_t(i)]);
}

void CInPutDlg::OnBandQ(int i) {
    if (!(m_pBand = Band(i))) return;
    m_nBwIndex = Ctl().spQ[size_t(i)].GetPos();
    if (m_pBand->GetBwIndex() != m_nBwIndex) m_pBand->SetBwIndex(m_nBwIndex);
    MarkBand(i, &Ctl().edQ[size_t(i)]);
}

void CInPutDlg::OnBandGain(int i) {
    if (!(m_pBand = Band(i))) return;
    Controls& c = Ctl();
    // The fader follows the spin before the comparison, so it moves even when the band already
    // holds this value.
    m_nGainIndex = c.spGain[size_t(i)].GetPos();
    c.slFader[size_t(i)].SetPosByMode(m_nGainIndex);
    if (m_pBand->GetGainIndex() != m_nGainIndex) {
        m_pBand->SetGainIndex(m_nGainIndex);
        // The bypass state is read again after the write, because the new gain can change what
        // IsBypassedOrFlat reports.
        ShowBandBypass(m_pBand->IsBypassedOrFlat(), i);
        UpdateAllBypassButton();
    }
    MarkBand(i, &c.edGain[size_t(i)]);
}

// Fader moves (released false) and releases both write the gain, and the spin is set only when the
// value differs.
void CInPutDlg::OnFader(int i, bool released) {
    if (!(m_pBand = Band(i))) return;
    Controls& c = Ctl();
    const auto k = size_t(i);
    m_nGainIndex = c.slFader[k].GetPosByMode();
    if (m_pBand->GetGainIndex() != m_nGainIndex) {
        c.spGain[k].SetPos(m_nGainIndex);
        m_pBand->SetGainIndex(m_nGainIndex);
        ShowBandBypass(m_pBand->IsBypassedOrFlat(), i);
        UpdateAllBypassButton();
    }
    MarkBand(i, &c.edGain[k]);
    // MarkBand has just set m_pHiEdit to this band's gain field, so a release puts focus there.
    if (released && m_pHiEdit) m_pHiEdit->setFocus();
}

void CInPutDlg::OnBandBypass(int i) {
    if (!(m_pBand = Band(i))) return;
    Controls& c = Ctl();
    const auto k = size_t(i);
    // The button's checked state is inverted: checked (1) passes 0 and unchecked (0) passes 1. The
    // display then follows what the band reports, not the button.
    m_pBand->SetFlat(1 - c.btnBypass[k].GetChecked());
    m_nBypass = m_pBand->IsBypassedOrFlat();
    if (m_nBypass) {
        ShowBandBypass(1, i);
    } else {
        // When not bypassed, the spin and fader show the band's stored gain again.
        c.btnBypass[k].SetChecked(0);
        c.spGain[k].SetPos(m_pBand->GetGainIndex());
        c.slFader[k].SetPosByMode(m_pBand->GetGainIndex());
    }
    UpdateAllBypassButton();
    MarkBand(i, &c.edGain[k]);
}

// --- All bands ---------------------------------------------------------------------------------

void CInPutDlg::OnAllBypass() {
    // The button's check picks the target: checked means restore (0), unchecked means bypass all
    // (1). The change is written before the question is asked.
    if (!m_pCurIn) return;
    Controls& c = Ctl();
    const int target = c.btnAllBypass.GetCheck() ? 0 : 1;
    m_pCurIn->SetAllBandsBypass(target);
    if (target == 0 && m_pCurIn->UpdateEqBypass()) {
        // Restoring leaves every band flat: nothing to ask and nothing to send.
        m_pCurIn->SetAllBandsBypass(1);
        c.btnAllBypass.SetCheck(1);
        return;
    }
    // For example, a checked button restores; if some band is not flat this gives 0, and the
    // restore question is asked.
    m_bAllBypass = m_pCurIn->UpdateEqBypass();
    const Question& q = m_bAllBypass ? kAskBypassAll : kAskRestoreAll;
    // Because the change is already written, a No writes back the opposite of the resulting state
    // and reads it again.
    if (!AskYesNo(q.english, q.chinese)) {
        m_pCurIn->SetAllBandsBypass(1 - m_bAllBypass);
        m_bAllBypass = m_pCurIn->UpdateEqBypass();
        c.btnAllBypass.SetCheck(m_bAllBypass);
        return;
    }
    // On Yes, all 31 bands are reloaded, the hidden ones too, and then the view sends the input's
    // whole block.
    for (int i = 0; i < kBands; ++i)
        LoadBand(i);
    if (m_pView) m_pView->SendInputChannelMuted(g_nInputSource.load());
    c.btnAllBypass.SetCheck(m_bAllBypass);
    c.graph.HighlightBand(-1);
}

// Needs a bound input and a Yes. The view performs the reset, and RefreshPage then reloads the
// page from the input.
void CInPutDlg::OnResetAll() {
    if (!m_pCurIn || !AskYesNo(kAskResetAll.english, kAskResetAll.chinese)) return;
    if (m_pView) m_pView->ResetInputEqFreqs(g_nInputSource.load());
    // The page shows what the reset left.
    RefreshPage();
    Ctl().graph.HighlightBand(-1);
}

// The target is the opposite of the button's check. A No changes nothing; a Yes lays out the new
// mode, stores the flag on the input, lets the view reset the frequencies and then refreshes.
void CInPutDlg::OnEqMode() {
    if (!m_pCurIn) return;
    Controls& c = Ctl();
    const int graphic = c.btnEqMode.GetCheck() ? 0 : 1;
    const Question& q = graphic ? kAskToGraphic : kAskToParametric;
    if (!AskYesNo(q.english, q.chinese)) return;
    c.btnEqMode.SetCheck(graphic);
    ApplyEqMode(graphic);
    m_pCurIn->SetEqFixedFreq(graphic);
    if (m_pView) m_pView->ResetInputEqFreqs(g_nInputSource.load());
    RefreshPage();
    c.graph.HighlightBand(-1);
}

// --- Graph messages ----------------------------------------------------------------------------

LRESULT CInPutDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int w = int(wParam);
    switch (msg) {
    case WM_COMMAND:
        // Only commands with notification code 0 are dispatched here; others, and ids
        // DispatchCommand rejects, go to the base class.
        if (HIWORD(wParam) == 0 && DispatchCommand(int(LOWORD(wParam)))) return 0;
        break;
    case CBitmapSlider::kMsgMoving:
    case CBitmapSlider::kMsgMoved:
        // wParam carries the fader's id; fader messages with ids outside 3850..3880 are swallowed
        // without action.
        if (w >= 3850 && w < 3850 + kBands) OnFader(w - 3850, msg == CBitmapSlider::kMsgMoved);
        return 0;
    case CBitmapSlider::kMsgMouseMove:
        return 0;
    case kMsgGraphNotify:
        // Acts only for a valid band with an input bound and a channel code that matches the
        // graph's, so notifications for another channel are ignored. The released flag is read and
        // cleared before the band is reloaded.
        if (w >= 0 && w < kBands && m_pCurIn && int(lParam) == Ctl().graph.GetChannelCode()) {
            const bool released = Ctl().graph.IsReleased() != 0;
            Ctl().graph.ClearReleased();
            LoadBand(w);
            UpdateAllBypassButton();
            if (released && m_pHiEdit) m_pHiEdit->setFocus();
        }
        return 0;
    case kMsgGraphSelect:
        if (w >= 0 && w < kBands && m_pCurIn && int(lParam) == Ctl().graph.GetChannelCode()) {
            HighlightLabel(w);
            HighlightField(&Ctl().edGain[size_t(w)]);
            Ctl().edGain[size_t(w)].setFocus();
        }
        return 0;
    case CInMode_Dlg::kMsgSourceChosen:
        SelectSource(int(lParam), true);
        return 0;
    case kMsgSourceSet:
        // Ignores the current source and any value outside 0..5. The current source's button is
        // unchecked before the new source is stored.
        if (int(lParam) != g_nInputSource.load() && lParam >= 0 && lParam < kSources) {
            Ctl().btnSource[size_t(g_nInputSource.load() % kSources)].SetCheck(0);
            StoreSource(int(lParam));
            RefreshSource();
        }
        return 0;
    case kMsgSourceExchange:
        // A set source flag unchecks the menu button and re-evaluates the enable state, since that
        // flag disables the band controls.
        if (wParam != 0) {
            Ctl().btnMenu.SetCheck(0);
            ApplyEnableState();
        }
        if (int(lParam) != g_nInputSource.load() && lParam >= 0 && lParam < kSources) {
            Ctl().btnSource[size_t(lParam)].SetCheck(0);
            RefreshSource();
        }
        return 0;
    case kMsgNavigate:
        OnNavigate(w, int(lParam));
        return 0;
    case kMsgEnterKey:
        OnEnterKey(w);
        return 0;
    default:
        break;
    }
    // Messages not handled above go to CDialog::OnMessage.
    return CDialog::OnMessage(msg, wParam, lParam);
}

// Checks the id blocks in order: each family's field block, then its spin block (bypass lists the
// same base twice), then modes, sources, menu items and the single buttons. For example, 3805
// falls in the gain spin block and calls OnBandGain(5). Any other id returns false.
bool CInPutDlg::DispatchCommand(int id) {
    struct Family {
        int field, spin;
        void (CInPutDlg::*handler)(int);
    };
    static constexpr Family kFamilies[] = {
        {3550, 3700, &CInPutDlg::OnBandFreq},
        {3600, 3750, &CInPutDlg::OnBandQ},
        {3650, 3800, &CInPutDlg::OnBandGain},
        {3900, 3900, &CInPutDlg::OnBandBypass},
    };
    for (const Family& f : kFamilies)
        for (int base : {f.field, f.spin})
            if (id >= base && id < base + kBands) {
                (this->*f.handler)(id - base);
                return true;
            }
    if (id >= 3956 && id <= 3958) {
        SelectSourceMode(id - 3956);
        return true;
    }
    if (id >= 3960 && id < 3960 + kSources) {
        SelectSource(id - 3960, false);
        return true;
    }
    // Ids 174..180 are the seven menu entries.
    if (id >= int(kFirstMenuItem) && id < int(kFirstMenuItem) + 7) {
        OnMenuItem(UINT(id));
        return true;
    }
    switch (id) {
    case 3940:
        OnEqMode();
        return true;
    case 3950:
        OnAllBypass();
        return true;
    case 3951:
        OnResetAll();
        return true;
    case 3967:
        OnMenuButton();
        return true;
    case 3980:
    case 3981:
        OnToggle(id);
        return true;
    default:
        return false;
    }
}

// --- Keyboard ----------------------------------------------------------------------------------

bool CInPutDlg::PreTranslateKey(QWidget* focus, int key) {
    // Only a focused line edit counts as a field; otherwise the id passed on is 0.
    const bool field = focus && focus->inherits("QLineEdit");
    const auto id = WPARAM(field ? ::GetDlgCtrlID(focus) : 0);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter posts a navigation message (forward in graphic mode, Enter otherwise) and returns
        // false in both modes, while Tab and Escape return true.
        if (!field) return false;
        if (Ctl().btnEqMode.GetCheck())
            ::PostMessage(this, kMsgNavigate, id, kForward);
        else
            ::PostMessage(this, kMsgEnterKey, id, 0);
        return false;
    case Qt::Key_Tab:
        if (field) ::PostMessage(this, kMsgNavigate, id, kForward);
        return true;
    case Qt::Key_Escape:
        // Escape moves focus to the page itself, off any field.
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

// Only ids of the fields of bands 0..14 also highlight their band label; the field highlight is
// left as it was.
void CInPutDlg::MoveFocusTo(int id) {
    if (QWidget* target = GetDlgItem(id)) target->setFocus(Qt::OtherFocusReason);
    for (int base : {kFreq, kQ, kGain})
        if (const int i = BandOf(id, base); i >= 0) HighlightLabel(i);
}

// The cycle of fields: the gains alone in graphic mode, else frequencies, Qs, then gains.
void CInPutDlg::OnNavigate(int id, int direction) {
    // Any direction other than 37 or 39 is ignored.
    if (direction != kForward && direction != kBack) return;
    std::vector<int> order;
    const bool graphic = Ctl().btnEqMode.GetCheck() != 0;
    for (int base : {kFreq, kQ, kGain}) {
        if (graphic && base != kGain) continue;
        for (int i = 0; i <= kLast; ++i)
            order.push_back(base + i);
    }
    // Does nothing if the focused id is not in the cycle, for example a frequency field in graphic
    // mode.
    const auto it = std::find(order.begin(), order.end(), id);
    if (it == order.end()) return;
    const auto n = std::ptrdiff_t(order.size());
    // Adding n before the modulo wraps both ends. In parametric mode n is 45, so going back from
    // the first id (at = -1) reaches index 44, band 14's gain, and going forward from the last
    // reaches index 0.
    const std::ptrdiff_t at = it - order.begin() + (direction == kForward ? 1 : -1);
    MoveFocusTo(order[size_t((at + n) % n)]);
}

// Enter in parametric mode walks down a band (frequency, Q, gain) and on to the next band.
void CInPutDlg::OnEnterKey(int id) {
    // In graphic mode Enter moves on like Tab.
    if (Ctl().btnEqMode.GetCheck()) {
        OnNavigate(id, kForward);
        return;
    }
    if (const int i = BandOf(id, kFreq); i >= 0) return MoveFocusTo(kQ + i);
    if (const int i = BandOf(id, kQ); i >= 0) return MoveFocusTo(kGain + i);
    // Band 14's gain wraps to band 0's frequency, since (14 + 1) % 15 = 0.
    if (const int i = BandOf(id, kGain); i >= 0) MoveFocusTo(kFreq + (i + 1) % (kLast + 1));
}

// Focuses band 0's gain in graphic mode, otherwise band 0's frequency.
void CInPutDlg::FocusFirstField() {
    MoveFocusTo(Ctl().btnEqMode.GetCheck() ? kGain : kFreq);
}
