/*
 * Builds the input page. InputItems lays out a table of 31 band columns, of which only the first
 * fifteen are shown, plus the mode, source, menu and toggle buttons. Ctl creates the matching
 * widgets on first use and attaches each one to its table id. OnInitDialog configures the bands
 * and buttons, saves each band's field and fader rectangles, creates the source panel and closes
 * up the source buttons. RefreshPage binds the music input of g_nInputSource through BindInput,
 * loads the shown bands and updates the graph and the enable state. ApplyEqMode moves fields and
 * faders between the rectangles saved at initialisation, so it needs OnInitDialog to have run.
 */
#include "InPutDlg.h"

#include "Artwork.h"
#include "DrawingObjects.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "Music_InData.h"
#include "ParamImage.h"

#include <QAction>
#include <QPainter>

// The page's dialog, its set-up, painting, the refresh from the bound input and the layout of
// the two equaliser modes. Band edits are in InPutDlg_Eq.cpp, the sources in InPutDlg_Source.cpp.

QPointer<QObject> LevelDelayPanelPointer;

namespace {

// Every spin gets this style: it is created hidden and carries the arrow-key style, and its buddy
// edit is what the user sees.
constexpr DWORD kHiddenSpin = kHidden | UDS_ARROWKEYS;

// Band columns in dialog units: the left edge of band i's fields (rows 16..31 repeat the
// places of the first fifteen; they stay hidden).
int ColumnX(int i) {
    // Hidden band 16 (i = 16) gives i % 15 = 1, so x = 202 + 56 = 258, the same column as band 1.
    return 202 + 56 * (i % CInPutDlg::kShownBands);
}

// Rows of the band area, in dialog units.
constexpr int kLabelY = 169, kFreqY = 180, kQY = 191, kGainY = 202, kFaderY = 214, kBypassY = 290;
constexpr int kFieldW = 36, kFieldH = 10;

// The source buttons' six places: two columns of three.
QRect SourcePlace(int k) {
    // For example, k = 3 is column 1, row 1, which gives x = 8 + 80 = 88 and y = 78 + 22 = 100.
    return {8 + 80 * (k % 2), 78 + 22 * (k / 2), 76, 18};
}

// The page's frame; its rows come with its controls (InputItems).
DialogTemplate InputFrame() {
    return {CInPutDlg::IDD, 7, QSize(1024, 431), {}, {}};
}

// Each field kind has an id block of 50 (labels 3500, frequency 3550, Q 3600, gain 3650, spins
// 3700/3750/3800, faders 3850, bypass 3900). With 31 bands each block ends before the next one, so
// Ctl and DispatchCommand can recover the band as the id minus the block base.
std::vector<DialogItem> InputItems() {
    std::vector<DialogItem> items;
    auto add = [&items](int id, const char* cls, QRect r, DWORD style, const QString& text = {}) {
        items.push_back({id, QString::fromLatin1(cls), r, style, 0, text});
    };
    for (int i = 0; i < CInPutDlg::kBands; ++i) {
        const int x = ColumnX(i);
        // Bands 15..30 are created hidden, so the table holds 31 of each control but shows only
        // fifteen columns.
        const DWORD shown = i < CInPutDlg::kShownBands ? kVisible : kHidden;
        add(3500 + i, "CFontStatic", {x, kLabelY, kFieldW, kFieldH}, shown, QString::number(i + 1));
        add(3550 + i, "CNumEdit", {x, kFreqY, kFieldW, kFieldH}, shown | kTab);
        add(3700 + i, "CNumSpin", {x + kFieldW, kFreqY, 6, kFieldH}, kHiddenSpin);
        add(3600 + i, "CNumEdit", {x, kQY, kFieldW, kFieldH}, shown | kTab);
        add(3750 + i, "CNumSpin", {x + kFieldW, kQY, 6, kFieldH}, kHiddenSpin);
        add(3650 + i, "CNumEdit", {x, kGainY, kFieldW, kFieldH}, shown | kTab);
        add(3800 + i, "CNumSpin", {x + kFieldW, kGainY, 6, kFieldH}, kHiddenSpin);
        // The first fader has no scale on its left; the others' scale lies between the columns.
        add(3850 + i, "CBitmapSlider", {i % 15 == 0 ? x + 12 : x, kFaderY, 24, 73}, shown);
        add(3900 + i, "CXPButton", {x + 10, kBypassY, 16, 12}, shown, QStringLiteral("BY"));
    }
    add(3940, "CBitButton", {8, 186, 50, 16}, kVisible | kTab);
    add(3950, "CBitButton", {62, 186, 50, 16}, kVisible | kTab);
    add(3951, "CBitButton", {116, 186, 50, 16}, kVisible | kTab);
    add(3952, "CFStatic", {180, 6, 840, 160}, kVisible);
    // The picture button and the graphic picture 3881 start disabled; ApplyEqMode shows 3881 only
    // in graphic mode.
    add(3953, "CBitButton", {8, 8, 48, 16}, kVisible | WS_DISABLED);
    add(3881, "CBitButton", {8, 210, 30, 12}, kHidden | WS_DISABLED);
    // Mode buttons 3956..3958 sit 52 units apart, and DispatchCommand maps them to modes 0..2.
    for (int m = 0; m < 3; ++m)
        add(3956 + m, "CBitButton", {8 + 52 * m, 44, 48, 16}, kVisible | kTab);
    // The source buttons get ids 3960..3965, one for each place from SourcePlace.
    for (int s = 0; s < CInPutDlg::kSources; ++s)
        add(3960 + s, "CBitButton", SourcePlace(s), kVisible | kTab);
    add(3967, "CBitButton", {64, 8, 96, 16}, kVisible | kTab);
    add(3980, "CBitButton", {8, 150, 76, 16}, kVisible | kTab);
    add(3981, "CBitButton", {88, 150, 76, 16}, kVisible | kTab);
    return items;
}

// The menu's entries; the language names four of them when the menu opens.
constexpr const char16_t* kMenuTexts[] = {u"S/PDIF", u"Hi.Level", u"Phone", u"AUX1",
                                          u"AUX2",   u"AUX3",     u"OFF"};

} // namespace

CInPutDlg::CInPutDlg(QWidget* parent) : CPanelDialog(InputFrame(), parent) {
    // Qt::Widget embeds the page in its host instead of making it a top-level window.
    setWindowFlags(Qt::Widget);
    // The source panel belongs to the page; only the page's initialisation creates its window.
    m_modeDlg.setParent(this);
    m_modeDlg.setWindowFlags(Qt::Widget);
    m_modeDlg.hide();
}

// The rows are installed first, and then Ctl builds the controls and attaches them to those rows.
void CInPutDlg::AttachLateControls() {
    SetTemplateItems(InputItems());
    Ctl();
}

// Builds the controls only on the first call, and later calls return the same set. Each control is
// bound to the id of its table row.
CInPutDlg::Controls& CInPutDlg::Ctl() {
    if (m_pControls) return *m_pControls;
    m_pControls = std::make_unique<Controls>();
    Controls& c = *m_pControls;
    for (int i = 0; i < kBands; ++i) {
        const auto k = size_t(i);
        AttachControl(3500 + i, &c.stBand[k]);
        AttachControl(3550 + i, &c.edFreq[k]);
        AttachControl(3700 + i, &c.spFreq[k]);
        AttachControl(3600 + i, &c.edQ[k]);
        AttachControl(3750 + i, &c.spQ[k]);
        AttachControl(3650 + i, &c.edGain[k]);
        AttachControl(3800 + i, &c.spGain[k]);
        AttachControl(3850 + i, &c.slFader[k]);
        AttachControl(3900 + i, &c.btnBypass[k]);
    }
    const std::pair<int, QWidget*> singles[] = {
        {3940, &c.btnEqMode},  {3950, &c.btnAllBypass}, {3951, &c.btnReset},
        {3952, &c.graph},      {3953, &c.btnPicture},   {3881, &c.btnGraphic},
        {3967, &c.btnMenu},    {3980, &c.btnToggleA},   {3981, &c.btnToggleB},
        {3956, &c.btnMode[0]}, {3957, &c.btnMode[1]},   {3958, &c.btnMode[2]},
    };
    for (const auto& [id, control] : singles)
        AttachControl(id, control);
    for (int s = 0; s < kSources; ++s)
        AttachControl(3960 + s, &c.btnSource[size_t(s)]);
    // Action k carries kFirstMenuItem + k as data, for example "OFF" at index 6 carries 180. This
    // is the range that DispatchCommand sends to OnMenuItem.
    for (int k = 0; k < 7; ++k) {
        QAction* item = c.menu.addAction(QString::fromUtf16(kMenuTexts[k]));
        item->setData(kFirstMenuItem + UINT(k));
    }
    return c;
}

// --- Initialisation ----------------------------------------------------------------------------

bool CInPutDlg::OnInitDialog() {
    Controls& c = Ctl();
    // There are two backgrounds, one per language, and paintEvent chooses between them on each
    // paint.
    m_bmpBackEn = LoadFaceOrPlaceholder(383, u"bitmap");
    m_bmpBackCn = LoadFaceOrPlaceholder(389, u"bitmap");
    setAttribute(Qt::WA_OpaquePaintEvent); // the page paints its whole ground itself
    // All 31 bands are set up, the hidden ones included, so every control has its ranges.
    for (int i = 0; i < kBands; ++i)
        SetupBand(i);
    SetupButtons();
    // These rectangles are read before any mode switch, so they record the parametric layout that
    // ApplyEqMode later restores.
    for (int i = 0; i < kBands; ++i) {
        const auto k = size_t(i);
        m_rcFreq[k] = c.edFreq[k].geometry();
        m_rcGain[k] = c.edGain[k].geometry();
        m_rcFader[k] = c.slFader[k].geometry();
        // The tall place starts at the Q field's top. In graphic mode, with Q hidden, the fader
        // moves up there while the gain field takes the frequency field's place.
        m_rcTall[k] = QRect(QPoint(m_rcFader[k].left(), c.edQ[k].geometry().top()),
                            m_rcFader[k].bottomRight());
    }
    // These are the six original places, recorded before the moves below.
    for (int s = 0; s < kSources; ++s)
        m_rcSource[size_t(s)] = c.btnSource[size_t(s)].geometry();
    // The panel's window must exist before its buttons 2715 and 2705 are hidden just below.
    CreatePanel();
    // Sources 0 and 2 are hidden, and sources 1, 3, 4 and 5 move into places 0..3, so source 1
    // lands at (8, 78) and source 5 at (88, 100), leaving no gaps.
    c.btnSource[0].ShowWindow(0);
    c.btnSource[2].ShowWindow(0);
    m_modeDlg.Button(2715).ShowWindow(0);
    m_modeDlg.Button(2705).ShowWindow(0);
    const int moved[] = {1, 3, 4, 5};
    for (int k = 0; k < 4; ++k)
        c.btnSource[size_t(moved[k])].move(m_rcSource[size_t(k)].topLeft());
    // The page starts in the parametric layout, and RefreshPage switches it to graphic if the
    // bound input asks for that.
    ApplyEqMode(0);
    InstallKeyFilter();
    return true;
}

// paintEvent hands the panel its underlay only once IsCreated holds, so the panel gets no underlay
// before this runs.
void CInPutDlg::CreatePanel() {
    m_modeDlg.Create();
    m_modeDlg.move(221, 462);
    m_modeDlg.show();
}

// Sets the frequency range to 20..20000, the Q index to 0..295 and the gain index to 80..320 (step
// 0.1, offset 20.0), with each edit limited to five characters. The fader takes 0..240 in mode 10,
// and the fader and the gain edit name each other as buddy.
void CInPutDlg::SetupBand(int i) {
    Controls& c = Ctl();
    const auto k = size_t(i);
    // This small font at 10 pixels is applied only to the three edits; the band label gets its own
    // font below.
    QFont font = ProgramFont(FontSmall12);
    font.setPixelSize(10);
    c.stBand[k].SetFont(QStringLiteral("Arial"), 14, QColor(0, 0, 0), CFontStatic::FS_CENTER);
    c.spFreq[k].SetBuddy(&c.edFreq[k]);
    c.spFreq[k].SetRange32(20, 20000);
    c.edFreq[k].SetValueType(4);
    c.edFreq[k].LimitText(5);
    c.spQ[k].SetBuddy(&c.edQ[k]);
    c.edQ[k].SetValueType(11);
    c.edQ[k].LimitText(5);
    c.spQ[k].SetRange32(0, 295);
    c.spGain[k].SetBuddy(&c.edGain[k]);
    c.spGain[k].SetRange32(80, 320);
    c.edGain[k].SetStep(0.1);
    c.edGain[k].SetOffset(20.0);
    c.edGain[k].SetValueType(10);
    c.edGain[k].LimitText(5);
    for (CNumEdit* edit : {&c.edFreq[k], &c.edQ[k], &c.edGain[k]}) {
        edit->setFont(font);
        edit->setAlignment(Qt::AlignCenter);
        edit->setTextMargins(-2, 0, -2, 0);
    }
    CBandSlider& fader = c.slFader[k];
    fader.SetBitmapChannel(615, 610);
    fader.SetBitmapThumb(626, 628);
    fader.SetRange(0, 240);
    fader.SetMode(10);
    fader.EnableMoveNotify(true);
    // Band 0's first margin is 0 instead of 15, because its fader has no scale on its left (see
    // InputItems).
    if (i == 0)
        fader.SetMargin(0, 1, 1, 1);
    else
        fader.SetMargin(15, 1, 1, 1);
    fader.SetBuddyEdit(&c.edGain[k]);
    c.edGain[k].SetBuddySlider(&fader);
    c.btnBypass[k].SetBitmaps(8832, 8833, 8833, 8830, 8831, 8831);
    c.btnBypass[k].EnableMoveNotify(true);
}

void CInPutDlg::SetupButtons() {
    Controls& c = Ctl();
    ApplyLanguageSkins();
    c.btnGraphic.SetDisabledBitmaps(797, 796);
    c.btnMenu.SetBitmaps(722, 723, 723, 723, 723, 723);
    c.graph.SetMode(kGraphMusic);
}

// --- Binding and painting ------------------------------------------------------------------------

void CInPutDlg::SetData(CKTV_Data* data) {
    // Stores the data set but binds no input: m_pCurIn keeps its old value until RefreshPage calls
    // BindInput.
    m_pData = data;
    Controls& c = Ctl();
    c.graph.SetNotifyWnd(this);
    c.graph.SetData(data, kGraphMusic);
    c.graph.ShowMusicInput(0);
    c.graph.SetMode(kGraphMusic);
}

void CInPutDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // Language 1 selects the Chinese ground, and any other value selects the English one.
    const QImage& ground = g_nLanguage.load() == 1 ? m_bmpBackCn : m_bmpBackEn;
    dc.drawImage(0, 0, ground);
    // The panel draws its picture over the page's pixels under it.
    if (m_modeDlg.IsCreated()) m_modeDlg.SetUnderlay(ground.copy(m_modeDlg.geometry()));
}

// --- Refresh and layout --------------------------------------------------------------------------

CMusic_InData* CInPutDlg::BindInput() {
    // Any source outside 0..kMusicCount-1, negative values included, leaves m_pCurIn null, which
    // makes ApplyEnableState disable the controls.
    const int source = g_nInputSource.load();
    // Sources 4 and 5 have no music input of their own.
    m_pCurIn =
        m_pData && source >= 0 && source < kMusicCount ? m_pData->GetMusicInData(source) : nullptr;
    return m_pCurIn;
}

CFilter* CInPutDlg::Band(int i) const {
    // Returns null for an index outside 0..30 or when no input is bound; every band handler stops
    // on that null.
    return m_pCurIn && i >= 0 && i < kBands ? m_pCurIn->GetBand(i) : nullptr;
}

// With an input bound, reads its all-bypass and fixed-frequency flags, lays the bands out in that
// mode and loads bands 0..14; the hidden 15..30 are not loaded. Highlights and skins are reset
// either way, and the enable state comes last so it sees the new m_pCurIn.
void CInPutDlg::RefreshPage() {
    Controls& c = Ctl();
    if (BindInput()) {
        m_bAllBypass = m_pCurIn->UpdateEqBypass();
        c.btnAllBypass.SetCheck(m_bAllBypass);
        m_bGraphicEq = m_pCurIn->GetEqFixedFreq();
        c.btnEqMode.SetCheck(m_bGraphicEq);
        ApplyEqMode(m_bGraphicEq);
        for (int i = 0; i < kShownBands; ++i)
            LoadBand(i);
    }
    // Runs even when nothing is bound, so no highlight from the previous input survives.
    ClearHighlights();
    SkinPicture();
    SkinMenuButton();
    if (m_pCurIn) {
        c.graph.ShowMusicInput(g_nInputSource.load());
        c.graph.SetMode(kGraphMusic);
    } else {
        c.graph.ShowMusicInput(-1); // nothing bound: an empty graph
    }
    ApplyEnableState();
}

// Puts the band's frequency, Q index and gain index into the spins and the fader, and makes the
// fader the band's notify window. ShowBandBypass then replaces the shown gain with 0.0 when the
// band is bypassed or flat.
void CInPutDlg::LoadBand(int i) {
    CFilter* band = Band(i);
    if (!band) return;
    Controls& c = Ctl();
    const auto k = size_t(i);
    // A stored value outside a field's range is shown at the range's end, never asked about.
    auto show = [](CNumSpin& spin, int value) {
        int lower = 0, upper = 0;
        spin.GetRange32(lower, upper);
        // std::max keeps the upper bound at or above the lower one, so std::clamp always gets a
        // valid range. For example, a stored frequency of 25000 shows as 20000 and a Q of -3 shows
        // as 0.
        spin.SetPos(std::clamp(value, lower, std::max(lower, upper)));
    };
    show(c.spFreq[k], band->GetFreq());
    show(c.spQ[k], band->GetBwIndex());
    show(c.spGain[k], band->GetGainIndex());
    // The fader is positioned by gain index through its mode, the same way the gain handlers set
    // it.
    c.slFader[k].SetPosByMode(band->GetGainIndex());
    band->SetNotifyWnd(&c.slFader[k]);
    ShowBandBypass(band->IsBypassedOrFlat(), i);
}

// Only bands 0..14 are moved. Graphic mode hides frequency and Q, moves the gain field to the
// frequency place and the fader to the tall place, while parametric mode restores the saved
// places. In both modes the first and last bands get their own channel bitmaps. Before
// OnInitDialog the saved rectangles are empty QRects.
void CInPutDlg::ApplyEqMode(int graphic) {
    Controls& c = Ctl();
    m_bGraphicEq = graphic;
    for (int i = 0; i < kShownBands; ++i) {
        const auto k = size_t(i);
        const bool first = i == 0, last = i == kShownBands - 1;
        c.edFreq[k].setVisible(!graphic);
        c.edQ[k].setVisible(!graphic);
        if (graphic) {
            c.edGain[k].setGeometry(m_rcFreq[k]);
            c.slFader[k].SetBitmapChannel(first ? 621 : last ? 622 : 620);
            c.slFader[k].move(m_rcTall[k].topLeft());
        } else {
            c.edGain[k].setGeometry(m_rcGain[k]);
            c.slFader[k].SetBitmapChannel(first ? 624 : last ? 625 : 623);
            c.slFader[k].move(m_rcFader[k].topLeft());
        }
    }
    // The graphic picture is visible only in graphic mode.
    c.btnGraphic.setVisible(graphic != 0);
    update();
}

// Controls are enabled only when system data byte 4 is zero and an input is bound. This covers all
// 31 bands, the hidden ones included, and the graph's band selection follows the same flag.
void CInPutDlg::ApplyEnableState() {
    Controls& c = Ctl();
    int flag = 0;
    {
        // The guard's scope ends after the single read, so the model lock is not held while
        // widgets change.
        ModelGuard guard(ModelLock());
        flag = system_data[4];
    }
    const bool enable = flag == 0 && m_pCurIn != nullptr;
    for (CBitButton* button : {&c.btnEqMode, &c.btnAllBypass, &c.btnReset})
        button->setEnabled(enable);
    for (int i = 0; i < kBands; ++i) {
        const auto k = size_t(i);
        for (CNumEdit* edit : {&c.edFreq[k], &c.edQ[k], &c.edGain[k]})
            edit->EnableWindow(enable);
        c.slFader[k].Enable(enable);
        c.slFader[k].setEnabled(enable);
        c.btnBypass[k].setEnabled(enable);
    }
    c.graph.SelectFilter(enable);
}
