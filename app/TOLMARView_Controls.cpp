/*
 * Builds the main view's child controls from a built-in dialog template and binds each one to its
 * member by control id. It then configures them in a fixed numbered order: skins, source lists,
 * pages in the tab container, fonts, output data, the gain strip and output strips, the
 * transmission window and the menus. The rest keeps those controls in step with the shared model.
 * The current source's level and mute state, the preset name and the sound-field latch are read
 * from or written to the model's globals under ModelLock, and the page buttons are checked to
 * match the shown page. paintEvent draws the ground and background bitmap beneath everything.
 */
#include "TOLMARView.h"

#include "Artwork.h"
#include "DataDefine.h"
#include "DialogTemplate.h"
#include "DisplayDlg.h"
#include "DrawTextFlags.h"
#include "FontRequest.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "SpeakerType.h"
#include "StartupSteps.h"
#include "ViewGlobals.h"
#include "ViewMenus.h"

#include <QPainter>

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kHiddenDisabled = WS_CHILD | WS_DISABLED;

// Dialog 101: the controls of the main view, in dialog units of 1.5 x 1.75 pixels.
DialogTemplate ViewTemplate() {
    // Each entry gives a control id, a class name, a rectangle in dialog units, a style, a zero
    // and an optional caption, and only 2776 starts with text. An entry reaches a member only if
    // CreateControls lists the same id; 2820 is not listed there and is passed to
    // m_cmbSource.CreateList instead.
    return {CTOLMARView::IDD,
            8,
            QSize(852, 418),
            {},
            {
                {4706, "CComBoxBtn", QRect(269, 0, 15, 11), kHiddenDisabled, 0, {}},
                {4704, "CBitButton", QRect(72, 22, 15, 11), kShown, 0, {}},
                {4703, "CBitButton", QRect(40, 22, 15, 11), kShown, 0, {}},
                {1415, "CBitButton", QRect(364, 0, 15, 11), kHidden, 0, {}},
                {2819, "CBitButton", QRect(233, 0, 28, 10), kHiddenDisabled, 0, {}},
                {2776, "CShow_Link", QRect(526, 7, 130, 14), kShown | WS_DISABLED, 0,
                 QString::fromUtf8("未连接设备")},
                {2772, "CBitButton", QRect(816, 3, 13, 10), kShown, 0, {}},
                {2773, "CBitButton", QRect(833, 3, 13, 10), kShown, 0, {}},
                {2770, "CBitButton", QRect(51, 0, 50, 11), kHiddenDisabled, 0, {}},
                {2561, "CBitButton", QRect(562, 19, 80, 14), kShown, 0, {}},
                {2562, "CBitButton", QRect(543, 18, 80, 14), kShown, 0, {}},
                {2563, "CBitButton", QRect(536, 19, 80, 14), kShown, 0, {}},
                {2069, "CXPButton", QRect(750, 56, 8, 8), kHidden, 0, {}},
                {2068, "CXPButton", QRect(760, 56, 8, 8), kHidden, 0, {}},
                {2067, "CXPButton", QRect(770, 56, 8, 8), kHidden, 0, {}},
                {2066, "CXPButton", QRect(780, 56, 8, 8), kHidden, 0, {}},
                {1002, "Edit", QRect(765, 19, 6, 12), kHidden, 0, {}},
                {8801, "CXPButton", QRect(67, 4, 30, 12), kShown, 0, {}},
                {8803, "CXPButton", QRect(663, 71, 38, 12), kHidden, 0, {}},
                {8804, "CXPButton", QRect(590, 72, 48, 17), kHidden, 0, {}},
                {8802, "CXPButton", QRect(106, 4, 30, 12), kShown, 0, {}},
                {1413, "CXPButton", QRect(794, 22, 31, 12), kShown, 0, {}},
                {1414, "CGradientProgressCtrl", QRect(761, 20, 9, 13), kHidden, 0, {}},
                {1368, "CEnTabCtrl", QRect(1, 70, 850, 347), kShown, 0, {}},
                {4705, "CComBoxBtn", QRect(171, 22, 15, 11), kShown, 0, {}},
                {2823, "CBitButton", QRect(376, 22, 15, 11), kShown, 0, {}},
                {4702, "CBitButton", QRect(259, 22, 15, 11), kShown, 0, {}},
                {4701, "CBitButton", QRect(318, 22, 15, 11), kShown, 0, {}},
                {4700, "CBitButton", QRect(434, 22, 15, 11), kShown, 0, {}},
                {2820, "Button", QRect(696, 4, 53, 12), kHiddenDisabled, 0, {}},
            }};
}

constexpr QColor kProgressBack{128, 128, 128};
constexpr QColor kTabBack{227, 228, 238};
constexpr QColor kPresetNameText{14, 14, 139};
constexpr int kPresetNameIndent = 50;

// The output strips: 99 x 47 pixels, 106 apart from x = 8, at y = 74.
constexpr int kStripLeft = 8;
// Strip i sits at x = 8 + 106 i, so strip 3 starts at x 326 and, being 99 pixels wide, ends at
// 424.
constexpr int kStripPitch = 106;
constexpr int kStripTop = 74;
constexpr QSize kStripSize{99, 47};
constexpr QRect kStripArea{QPoint(8, 74), QPoint(1281, 121)}; // (8, 74)-(1282, 122)
constexpr UINT kStripBackground = 1151;

constexpr QRect kGainStripPlace{820, 33, 350, 31};

// Bytes of an output record: the mix levels A[0..7] and B[0..7].
constexpr int kMixBytes = 264;

constexpr int kSourceCodes = 5; // source codes with a master level byte
constexpr int kSoundOnByte = 6; // of system_data

} // namespace

void CTOLMARView::CreateControls() {
    // A second call returns at once, so the controls, pages and menus are made only once.
    if (m_bControlsCreated) return;
    m_bControlsCreated = true;
    DialogMembers members = {
        {4706, &m_cmbBootSource},
        {4704, &m_btnSaveMachinePreset},
        {4703, &m_btnLoadMachinePreset},
        {1415, &m_btnLock},
        {2819, &m_btnPanelSwitch},
        {2776, &m_linkIndicator},
        {2772, &m_btnMinimize},
        {2773, &m_btnClose},
        {2770, &m_btnPresetName},
        {2561, &m_btnPages[0]},
        {2562, &m_btnPages[1]},
        {2563, &m_btnPages[2]},
        {2069, &m_btnSoundField[0]},
        {2068, &m_btnSoundField[1]},
        {2067, &m_btnSoundField[2]},
        {2066, &m_btnSoundField[3]},
        {1002, &m_editStatus},
        {8801, &m_btnPresetMenu},
        {8803, &m_btnMenu8803},
        {8804, &m_btnMenu8804},
        {8802, &m_btnSettingsMenu},
        {1413, &m_btnConnect},
        {1414, &m_progress},
        {1368, &m_tabPages},
        {4705, &m_cmbSource},
        {2823, &m_btnPanelToggle},
        {4702, &m_btnOutputMap},
        {4701, &m_btnLrLink},
        {4700, &m_btnPlaySettings},
    };
    CreateDialogControls(this, ViewTemplate(), members);
    // The view fills its frame, whatever the template's size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // 1. Progress bar.
    m_progress.SetBkColour(kProgressBack);
    // 2. Preset-name button: shown disabled, in font A (made in step 9).
    m_btnPresetName.SetDisabledBitmaps(718, 716);
    m_btnPresetName.SetDisabledTextColor(kPresetNameText);
    m_btnPresetName.SetDisabledTextFormat(DT_VCENTER | DT_SINGLELINE);
    m_btnPresetName.SetDisabledTextIndent(kPresetNameIndent);
    m_btnPresetName.SetWindowText(QString());
    // m_fontA is still empty at this point; CreateFonts passes the same pointer again after
    // filling the font.
    m_btnPresetName.SetDisabledFont(&m_fontA);
    // 3. The two source lists.
    m_cmbSource.SetBitmaps(1273, 1274);
    m_cmbSource.CreateList(this, 2820);
    m_cmbSource.ResetContent();
    m_cmbSource.EnableMoveNotify(true);
    m_cmbBootSource.SetBitmaps(1273, 1274);
    m_cmbBootSource.CreateList(this, 1310);
    m_cmbBootSource.EnableMoveNotify(true);
    // 4. The faces that depend on the language.
    SetLanguageFaces();
    MarkStartupStep("view controls");
    // 5. Link indicator.
    m_linkIndicator.StartBlink();
    // 6. Minimise and close.
    m_btnMinimize.SetBitmaps(4946, 4947, 4947, 0, 0, 0);
    m_btnClose.SetBitmaps(4948, 4949, 4949, 0, 0, 0);
    // 7. Page container.
    CEnTabCtrl::EnableCustomLook(true, CEnTabCtrl::ETC_FLAT | CEnTabCtrl::ETC_COLOR |
                                           CEnTabCtrl::ETC_SELECTION | CEnTabCtrl::ETC_GRADIENT |
                                           CEnTabCtrl::ETC_BACKTABS);
    m_tabPages.SetBackgroundColor(kTabBack);
    m_tabPages.SetDrawStyle(2);
    m_tabPages.update();
    // 8. The pages in the container.
    CreatePages();
    MarkStartupStep("pages");
    // 9. View fonts.
    CreateFonts();
    // 10. The outputs' mix levels and speaker types from the current image.
    LoadOutputsFromImage();
    // 11. Output page and mixer.
    m_outputPage.SetOwner(this);
    m_outputPage.SetData(m_pData);
    m_outputPage.hide();
    m_outputPage.RefreshChannel(); // and the car's speaker icons
    m_mixer.SetOwner(this);
    m_mixer.SetData(m_pData);
    m_mixer.hide();
    m_mixer.InitPanel();
    MarkStartupStep("output page and mixer");
    // 12. Gain strip; 13. output strips.
    CreateGainStrip();
    CreateStrips();
    MarkStartupStep("gain strip and output strips");
    // 14. The current source's level.
    ShowSourceLevel();
    // 15. The "Data transmission" window, idle.
    CreateDisplayDlg();
    MarkStartupStep("progress window");
    // 16. Menus.
    CreateMenus();
    WatchWorkArea();
    MarkStartupStep("menus");
    // 17.
    update();
}

// Returns the CBitButton member for ten ids. Any other id gives null, including the template's
// other CBitButton ids 2772, 2773, 2770 and 2819.
CBitButton* CTOLMARView::SkinButton(int id) {
    switch (id) {
    case 2561:
        return &m_btnPages[0];
    case 2562:
        return &m_btnPages[1];
    case 2563:
        return &m_btnPages[2];
    case 1415:
        return &m_btnLock;
    case 4703:
        return &m_btnLoadMachinePreset;
    case 4704:
        return &m_btnSaveMachinePreset;
    case 2823:
        return &m_btnPanelToggle;
    case 4702:
        return &m_btnOutputMap;
    case 4700:
        return &m_btnPlaySettings;
    case 4701:
        return &m_btnLrLink;
    default:
        return nullptr;
    }
}

void CTOLMARView::CreatePages() {
    // The tab control's rectangle is read once, and each page is parented, created and hidden
    // before it is moved into that rectangle.
    const QRect client = m_tabPages.rect();
    for (CPanelDialog* page :
         {static_cast<CPanelDialog*>(&m_outputPage), static_cast<CPanelDialog*>(&m_lockPicture),
          static_cast<CPanelDialog*>(&m_mixer)}) {
        page->setParent(&m_tabPages);
        page->Create();
        page->hide();
        page->MoveWindow(client);
    }
    // The output page is given the model again after its Create.
    m_outputPage.SetData(m_pData);
}

void CTOLMARView::CreateFonts() {
    m_fontA = FontFromRequest({QStringLiteral("Arial"), 20, 400});
    m_fontB = FontFromRequest({QStringLiteral("Arial"), 20, 500});
    m_editStatus.setFont(m_fontA);
    m_btnPresetName.SetDisabledFont(&m_fontA);
}

void CTOLMARView::LoadOutputsFromImage() {
    if (!m_pData) return;
    // With no model, nothing is loaded, and a missing output is skipped. Each output's 16 mix
    // bytes sit 264 bytes into its record: bytes 0..7 become mix A and bytes 8..15 mix B. For
    // output 2 they start at kOutBase + 2 * kOutSize + 264. The bytes are copied under the lock
    // and applied after the lock is released.
    for (int i = 0; i < kOutputs; ++i) {
        CKTV_OutData* out = m_pData->GetOutData(i);
        if (!out) continue;
        uint8_t mix[16];
        {
            ModelGuard guard(ModelLock());
            std::copy_n(g_byCurImage + kOutBase + i * kOutSize + kMixBytes, 16, mix);
        }
        for (int k = 0; k < 8; ++k) {
            out->SetMixA(k, mix[k]);
            out->SetMixB(k, mix[8 + k]);
        }
        out->SetSpeakerType(ChannelType(i));
    }
}

void CTOLMARView::CreateGainStrip() {
    m_gainStrip.SetBackgroundBitmap(739);
    m_gainStrip.setParent(this);
    m_gainStrip.Create();
    m_gainStrip.SetOwner(this);
    m_gainStrip.SetData(m_pData);
    m_gainStrip.SetDropButtonBitmap(1148, 0);
    // Three unit entries, in the order milliseconds, centimetres and inches; the first is
    // selected.
    for (const char* unit : {"毫秒", "厘米", "英寸"})
        m_gainStrip.AddDropListItem(QString::fromUtf8(unit));
    m_gainStrip.SetDropListSel(0);
    m_gainStrip.SetSliderChannelBitmaps(357, 1337, false, 0, 0, 0);
    m_gainStrip.SetSliderThumbBitmaps(358, 282, false, 0, 0, 0);
    m_gainStrip.SetSliderRange(0, CGainDlg::kMaxValue, false);
    m_gainStrip.MoveWindow(kGainStripPlace);
    m_gainStrip.show();
}

void CTOLMARView::CreateStrips() {
    for (int i = 0; i < kOutputs; ++i) {
        COutRoute_Dlg& strip = m_strips[size_t(i)];
        strip.setParent(this);
        strip.Create();
        strip.SetBackgroundBitmap(kStripBackground);
        // For strip 3 the select faces are 827, 826 and 828, and its link mask is 1 << 3 = 8.
        strip.SetSelectButtonBitmaps(818 + 3 * i, 817 + 3 * i, 819 + 3 * i);
        m_rcStrips[size_t(i)] = QRect(QPoint(kStripLeft + kStripPitch * i, kStripTop), kStripSize);
        strip.MoveWindow(m_rcStrips[size_t(i)]);
        strip.show();
        strip.SetOutputIndex(i);
        // Without a model, each strip gets a null output record.
        strip.SetOutData(m_pData ? m_pData->GetOutData(i) : nullptr);
        strip.SetOwner(this);
        strip.SetSelectCheck(false);
        strip.SetSpeakerButtonSelected(false);
        strip.UpdateSpeakerCaption();
        strip.SetLinkMask(1 << i);
    }
    m_rcStripArea = kStripArea;
    // The current output's strip is selected only when CurrentOutput is in range; otherwise every
    // strip stays unselected.
    const int current = CurrentOutput.load();
    if (current >= 0 && current < kOutputs) {
        m_strips[size_t(current)].SetSelectCheck(true);
        m_strips[size_t(current)].SetSpeakerButtonSelected(true);
    }
}

void CTOLMARView::UpdateSpeakerCaptions(int first, int last) {
    // The range is clamped to 0..kOutputs - 1, and a first past last updates nothing.
    for (int i = std::max(first, 0); i <= std::min(last, kOutputs - 1); ++i)
        m_strips[size_t(i)].UpdateSpeakerCaption();
}

COutputStrip* CTOLMARView::OutputStrip(int i) {
    // Null for any index outside 0..kOutputs - 1.
    return i >= 0 && i < kOutputs ? &m_strips[size_t(i)] : nullptr;
}

void CTOLMARView::MixerChannelLeave(int i) {
    // Indices outside 0..kMarkers - 1 are ignored, here and in MixerChannelEnter.
    if (i >= 0 && i < CMixInPutCom::kMarkers) m_mixer.Marker(i).OnChannelLeave();
}

void CTOLMARView::MixerChannelEnter(int i) {
    if (i >= 0 && i < CMixInPutCom::kMarkers) m_mixer.Marker(i).OnChannelEnter();
}

void CTOLMARView::CurrentOutputChanged(int /*n*/) {
    // The output number is unused; the mixer reloads from the model and repaints.
    m_mixer.UpdateFromData();
    m_mixer.update();
}

void CTOLMARView::InvalidateStripArea() {
    for (COutRoute_Dlg& strip : m_strips)
        strip.update();
    // Each strip repaints itself, and the view repaints the fixed area behind all the strips.
    update(m_rcStripArea);
}

void CTOLMARView::CreateMenus() {
    // The machine-preset entries and the separator after them are never offered.
    LoadViewMenu(m_menuPreset, kMenuPresetFile);
    for (int i = 0; i < 4; ++i)
        DeleteMenuAt(m_menuPreset, 0);
    // Nor are the player volume (position 2) and the boot default source (then at position 3).
    LoadViewMenu(m_menuSettings, kMenuSettings);
    DeleteMenuAt(m_menuSettings, 2);
    DeleteMenuAt(m_menuSettings, 3);
    LoadViewMenu(m_menuConnect, kMenuConnection);
}

// --- Pages, level and preset name -------------------------------------------------------------

void CTOLMARView::ShowPage(int page, int hidePrevious) {
    // Pages 0, 1 and 2 have the buttons 2562, 2561 and 2563.
    static constexpr int kPageButton[3] = {1, 0, 2};
    auto button = [this](int p) -> CBitButton* {
        return p >= 0 && p < 3 ? &m_btnPages[size_t(kPageButton[p])] : nullptr;
    };
    // With hidePrevious 0, the page argument is ignored: the current page's button is checked
    // again and, for page 1, the output page is shown and reloaded.
    if (hidePrevious) {
        if (CBitButton* b = button(m_nCurPage)) b->SetCheck(0);
        if (m_nCurPage == 1) m_outputPage.hide();
        m_nCurPage = page;
        // The page is recorded in both m_nCurPage and g_nCurPage.
        g_nCurPage = page;
    }
    if (CBitButton* b = button(m_nCurPage)) b->SetCheck(1);
    if (m_nCurPage == 1) {
        m_outputPage.show();
        m_outputPage.LoadChannel();
    }
}

void CTOLMARView::ShowSourceLevel() {
    int level = -1;
    int soundOn = 1;
    {
        ModelGuard guard(ModelLock());
        // pc_source_set[0] holds the source code, and that source's level is at index 2 + code, so
        // code 3 reads byte 5.
        const int source = pc_source_set[0];
        // Only the source codes 0..4 have a level byte; another code keeps what is shown.
        if (source >= 0 && source < kSourceCodes) level = pc_source_set[2 + source];
        soundOn = system_data[kSoundOnByte];
    }
    if (level >= 0) m_gainStrip.SetValue(level);
    // The mute button is checked when the sound-on byte is 0.
    m_gainStrip.MuteButton().SetCheck(soundOn == 0 ? 1 : 0);
}

void CTOLMARView::ShowCurrentPresetName() {
    // The name field is bytes 0..14 of the image.
    uint8_t name[16] = {};
    int number = 0;
    {
        ModelGuard guard(ModelLock());
        // Only 15 bytes are copied into the zeroed 16-byte buffer, so the last byte stays 0.
        std::copy_n(g_byCurImage, 15, name);
        number = g_byPresetNumber[0];
    }
    QString text = BufferToString(name, 16);
    // An empty name unchecks the button and blanks its text.
    if (text.isEmpty()) {
        m_btnPresetName.SetCheck(0);
        m_btnPresetName.SetWindowText(QString());
        return;
    }
    m_btnPresetName.SetCheck(1);
    // Preset number 0 named "Custom" is shown in Chinese when the language is 1.
    if (number == 0 && text == QLatin1String("Custom") && g_nLanguage == 1)
        text = QString::fromUtf8("自定义");
    m_btnPresetName.SetWindowText(text);
}

void CTOLMARView::BlankPresetName() {
    m_btnPresetName.SetCheck(0);
    m_btnPresetName.SetWindowText(QString());
    m_editStatus.setText(QString());
}

void CTOLMARView::ReleaseSoundFieldButton(int group, int flag) {
    // Button 2066 + g is the latch of group g: the array holds 2069 .. 2066.
    auto latch = [this](int g) -> CXPButton* {
        return g >= 0 && g < 4 ? &m_btnSoundField[size_t(3 - g)] : nullptr;
    };
    ModelGuard guard(ModelLock());
    // Byte 96 of the sound-field table holds the current group, and the lock is held for the whole
    // call.
    const int current = g_bySoundFieldTable[96];
    // With flag 0, only the current group's latch is released, and the byte is kept. Otherwise,
    // the same group changes nothing, and a different group has its own latch released and becomes
    // current.
    if (flag == 0) {
        if (CXPButton* b = latch(current)) b->SetChecked(0);
        return;
    }
    if (group == current) return;
    if (CXPButton* b = latch(group)) b->SetChecked(0);
    g_bySoundFieldTable[96] = uint8_t(group);
}

void CTOLMARView::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The ground colour fills the whole view first, and then the background bitmap is drawn over
    // it at (2, 0).
    dc.fillRect(rect(), kPanelGround);
    m_bmpBack.Draw(dc, QPoint(2, 0));
}
