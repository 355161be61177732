/*
 * Keeps the input page's source state and its faces in step. Every change of source or mode runs
 * the same way: ReportSourceFlag first takes and clears the device's source flag, then
 * FinishSourceChange unchecks the old button, stores the source in the global and in the
 * source-set block under the model lock, reskins the boot source button, asks the view for the
 * source-set command and redraws through RefreshSource. The boot source menu keeps its own current
 * source in g_SourceEnableTable. Each language face adds an index to a per-language base id.
 */
#include "InPutDlg.h"

#include "DelaySteps.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "PopupMenu.h"

#include <QAction>

// The input page's sources: the source buttons and the panel, the source modes, the boot source
// menu, the source flag and the faces of the language.

namespace {
constexpr int kCommandSourceSet = 2;
constexpr int kCommandSystemData = 5;
constexpr int kShowWindow = 5; // ShowWindow commands
constexpr int kHideWindow = 0;
// The source buttons the page shows, in the order of the first four places.
constexpr int kShownSources[] = {1, 3, 4, 5};

// Any language value other than 1 counts as 0, so every face base below has only two choices.
int Language() {
    return g_nLanguage.load() == 1 ? 1 : 0;
}

// The source a mode can take: mode 1 has no source above 4, mode 2 none above 3.
int SourceInMode(int source, int mode) {
    // E.g. source 5 in mode 1 and source 4 in mode 2 both become 3, source 4 in mode 1 stays 4,
    // and mode 0 keeps every source.
    if (mode == 1 && source >= 5) return 3;
    if (mode == 2 && source >= 4) return 3;
    return source;
}

// With the shown sources 1, 3, 4 and 5: mode 0 hides none, mode 1 hides 5, and mode 2 hides 4 and
// 5. These are the sources SourceInMode moves away from.
bool HiddenByMode(int source, int mode) {
    return (mode == 1 && source == 5) || (mode == 2 && source >= 4);
}

// Faces n (normal), n + 1 (over and down) and n + 2 (checked).
void SkinTriple(CBitButton& button, UINT n) {
    // E.g. n = 8106 gives 8106 for normal, 8107 for over and down, and 8108 for each checked
    // state.
    button.SetBitmaps(n, n + 1, n + 1, n + 2, n + 2, n + 2);
}
} // namespace

// --- The source flag and the source ------------------------------------------------------------

void CInPutDlg::ReportSourceFlag() {
    // The panel is told on every call, flag 0 included, and gets the current source with it; the
    // rest runs only when the flag was set.
    int flag = 0;
    {
        // Taken and cleared in one step: the link's replies write the block too.
        ModelGuard guard(ModelLock());
        flag = system_data[4];
        if (flag != 0) system_data[4] = 0;
    }
    if (LevelDelayPanelPointer)
        ::PostMessage(LevelDelayPanelPointer.data(), kMsgSourceExchange, WPARAM(flag),
                      LPARAM(g_nInputSource.load()));
    if (flag == 0) return;
    // A set flag unchecks the boot menu button, asks the view for the system-data command and
    // recomputes which controls are enabled.
    Ctl().btnMenu.SetCheck(0);
    if (m_pView) m_pView->SendCommand(kCommandSystemData, 0);
    ApplyEnableState();
}

void CInPutDlg::StoreSource(int source) {
    // The global and byte 0 of pc_source_set are written under one lock; the byte keeps the
    // source's low 8 bits.
    ModelGuard guard(ModelLock());
    g_nInputSource = source;
    pc_source_set[0] = uint8_t(source);
}

void CInPutDlg::SelectSource(int source, bool fromPanel) {
    // Out-of-range sources are dropped before the flag is reported. After the report, a repeat of
    // the current source from a button stops there, while one from the panel is applied again.
    if (source < 0 || source >= kSources) return;
    ReportSourceFlag();
    if (!fromPanel && source == g_nInputSource.load()) return;
    FinishSourceChange(source);
}

void CInPutDlg::FinishSourceChange(int source) {
    // The old source is read before StoreSource overwrites it so that its button can be unchecked;
    // RefreshSource later checks only the new one.
    const int old = g_nInputSource.load();
    if (old >= 0 && old < kSources) Ctl().btnSource[size_t(old)].SetCheck(0);
    StoreSource(source);
    UpdateSourceButton(source, g_nSourceMode.load());
    if (m_pView) m_pView->SendCommand(kCommandSourceSet, 0);
    RefreshSource();
    // A status report the view still has waiting was taken before the change: it goes.
    if (m_pOwner) DropPostedMessages(m_pOwner, kMsgDeviceStatus);
}

void CInPutDlg::SelectSourceMode(int mode) {
    if (mode < 0 || mode > 2) return;
    ReportSourceFlag();
    // The same mode stops after the flag report. A new mode is stored before the source is moved
    // into it, because FinishSourceChange and RefreshSource read the mode global.
    if (mode == g_nSourceMode.load()) return;
    g_nSourceMode = mode;
    FinishSourceChange(SourceInMode(g_nInputSource.load(), mode));
}

void CInPutDlg::SetSourceModeAndSource(int mode, int source) {
    // Unlike SelectSource and SelectSourceMode, this applies the change even when mode and source
    // are unchanged.
    if (mode < 0 || mode > 2 || source < 0 || source >= kSources) return;
    ReportSourceFlag();
    g_nSourceMode = mode;
    FinishSourceChange(SourceInMode(source, mode));
}

void CInPutDlg::ShowSourceButtonsOfMode() {
    const int mode = g_nSourceMode.load();
    // Only the four shown sources are touched; the other source buttons keep whatever visibility
    // they already have.
    for (int s : kShownSources)
        Ctl().btnSource[size_t(s)].ShowWindow(HiddenByMode(s, mode) ? kHideWindow : kShowWindow);
}

void CInPutDlg::RefreshSource() {
    // Both globals drive the picture, the mode buttons, the mode dialog's group and check, the
    // visibility and checks of the source buttons, and then the rest of the page.
    const int source = g_nInputSource.load();
    const int mode = g_nSourceMode.load();
    SkinPicture();
    for (int m = 0; m < 3; ++m)
        Ctl().btnMode[size_t(m)].SetCheck(m == mode ? 1 : 0);
    m_modeDlg.ShowGroup(mode);
    m_modeDlg.CheckSource(source, mode);
    ShowSourceButtonsOfMode();
    for (int s = 0; s < kSources; ++s)
        Ctl().btnSource[size_t(s)].SetCheck(s == source ? 1 : 0);
    RefreshPage();
}

void CInPutDlg::ResetSourceArea() {
    Controls& c = Ctl();
    SkinMenuButton();
    c.btnToggleA.SetCheck(0);
    c.btnToggleB.SetCheck(0);
    // Shown source k goes to m_rcSource[k], e.g. source 4 to m_rcSource[2].
    for (size_t k = 0; k < std::size(kShownSources); ++k)
        c.btnSource[size_t(kShownSources[k])].move(m_rcSource[k].topLeft());
    ShowSourceButtonsOfMode();
}

// --- The boot source menu ----------------------------------------------------------------------

void CInPutDlg::UpdateSourceButton(int source, int mode) {
    // When the table has no row for this mode and source, the menu button keeps its current face.
    if (!g_SourceEnableTable.SelectRow(mode, source)) return;
    SkinMenuButton();
}

void CInPutDlg::SkinMenuButton() {
    // The index is clamped to 0..kNoSource. E.g. k = 2 in English gives 3122 for normal and 3132
    // for the other five faces.
    const int k = std::clamp(g_SourceEnableTable.currentSource, 0, CSourceEnableTable::kNoSource);
    const UINT normal = UINT(Language() ? 3100 : 3120) + UINT(k);
    Ctl().btnMenu.SetBitmaps(normal, normal + 10, normal + 10, normal + 10, normal + 10,
                             normal + 10);
}

void CInPutDlg::SkinPicture() {
    // The source is clamped into range. E.g. source 3 in English uses 455 for both disabled faces.
    const int source = std::clamp(g_nInputSource.load(), 0, kSources - 1);
    const UINT id = UINT(Language() ? 459 : 452) + UINT(source);
    Ctl().btnPicture.SetDisabledBitmaps(id, id);
}

void CInPutDlg::OnMenuButton() {
    Controls& c = Ctl();
    // The row is selected first so that the enable flags match the current source and mode. The
    // texts are rewritten on each opening, so they follow the language.
    UpdateSourceButton(g_nInputSource.load(), g_nSourceMode.load());
    const bool zh = Language() == 1;
    const std::pair<UINT, const char16_t*> names[] = {
        {174, zh ? u"数字" : u"S/PDIF"},
        {175, zh ? u"高电平" : u"Hi.Level"},
        {176, zh ? u"蓝牙" : u"Phone"},
        {180, zh ? u"关闭" : u"OFF"},
    };
    for (const auto& [id, text] : names)
        ModifyMenuText(c.menu, id, QString::fromUtf16(text));
    const QList<QAction*> items = c.menu.actions();
    // Only the first kColumns actions are enabled or disabled; the popup opens 2 pixels below the
    // button's lower edge.
    for (int k = 0; k < items.size() && k < CSourceEnableTable::kColumns; ++k)
        items[k]->setEnabled(g_SourceEnableTable.enable[k] != 0);
    TrackPopupMenu(c.menu, c.btnMenu.mapToGlobal(QPoint(0, c.btnMenu.height() + 2)), this);
}

void CInPutDlg::OnMenuItem(UINT id) {
    // k counts from kFirstMenuItem. Ids past the table's columns, and a choice of the source
    // already current, send nothing.
    const int k = int(id - kFirstMenuItem);
    if (k < 0 || k >= CSourceEnableTable::kColumns || g_SourceEnableTable.currentSource == k)
        return;
    g_SourceEnableTable.currentSource = k;
    SkinMenuButton();
    if (m_pView) m_pView->SendCommand(kCommandSourceSet, 0);
}

void CInPutDlg::OnToggle(int id) {
    // Id 3980 checks only A, 3981 checks only B, and any other id unchecks both; the command is
    // sent in every case.
    Ctl().btnToggleA.SetCheck(id == 3980 ? 1 : 0);
    Ctl().btnToggleB.SetCheck(id == 3981 ? 1 : 0);
    if (m_pView) m_pView->SendCommand(kCommandSourceSet, 0);
}

// --- Faces of the language ---------------------------------------------------------------------

void CInPutDlg::ApplyLanguageSkins() {
    Controls& c = Ctl();
    const bool zh = Language() == 1;
    if (zh) {
        c.btnEqMode.SetBitmaps(744, 747, 747, 746, 745, 745);
        c.btnAllBypass.SetBitmaps(7000, 7005, 7005, 7002, 7001, 7001);
        c.btnReset.SetBitmaps(7004, 7003, 7003, 7004, 7003, 7003);
    } else {
        c.btnEqMode.SetBitmaps(740, 743, 743, 742, 741, 741);
        c.btnAllBypass.SetBitmaps(8820, 8821, 8821, 8822, 8823, 8823);
        c.btnReset.SetBitmaps(359, 360, 360, 359, 360, 360);
    }
    // English source s starts at 8100 + 3s, e.g. source 2 at 8106. The mode buttons and the two
    // toggles use the same triple layout.
    for (int s = 0; s < kSources; ++s)
        SkinTriple(c.btnSource[size_t(s)], UINT(zh ? 8120 : 8100) + UINT(3 * s));
    for (int m = 0; m < 3; ++m)
        SkinTriple(c.btnMode[size_t(m)], UINT(zh ? 8150 : 8140) + UINT(3 * m));
    SkinTriple(c.btnToggleA, zh ? 8170 : 8160);
    SkinTriple(c.btnToggleB, zh ? 8173 : 8163);
    SkinPicture();
    // The menu face is redrawn only once m_pData is set.
    if (m_pData) SkinMenuButton();
    update();
}
