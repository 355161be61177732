#include "TOLMARView.h"

#include "Language.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "MainFrm.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "TOLMAR.h"
#include "Texts.h"
#include "ViewMenus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <array>

namespace {

using Faces = std::array<UINT, 6>;

// The skin buttons' faces by language (unchecked normal, over, down, checked normal, over, down).
struct ButtonFaces {
    int id;
    Faces chinese;
    Faces english;
};
constexpr ButtonFaces kButtonFaces[] = {
    {2561, {4310, 4311, 4312, 4312, 4312, 4312}, {4300, 4301, 4302, 4302, 4302, 4302}},
    {2562, {4313, 4314, 4315, 4315, 4315, 4315}, {4303, 4304, 4305, 4305, 4305, 4305}},
    {2563, {4316, 4317, 4318, 4318, 4318, 4318}, {4306, 4307, 4308, 4308, 4308, 4308}},
    {1415, {1125, 1126, 1126, 1127, 1128, 1128}, {1129, 1130, 1130, 1131, 1275, 1275}},
    {4703, {1232, 1233, 1234, 0, 0, 0}, {1214, 1217, 1216, 0, 0, 0}},
    {4704, {1235, 1236, 1237, 0, 0, 0}, {1218, 1215, 1219, 0, 0, 0}},
    {2823, {1011, 1010, 1012, 1012, 1016, 1011}, {1013, 1014, 1015, 1015, 1017, 1013}},
    {4702, {1166, 1167, 1168, 0, 0, 0}, {1169, 1170, 1171, 0, 0, 0}},
    {4700, {1330, 1331, 1331, 1328, 1329, 1329}, {1334, 1335, 1335, 1332, 1333, 1333}},
    {4701, {1138, 1139, 1238, 1238, 1238, 1138}, {1142, 1143, 1220, 1220, 1220, 1142}},
};
// The buttons whose faces the control set-up gives, before the language is applied.
constexpr int kSetUpFaces[] = {1415, 2823, 4702, 4701, 4703, 4704};

// The menu and connect buttons (on-state normal, hover, pressed, off-state normal, hover,
// pressed).
struct XpFaces {
    Faces chinese;
    Faces english;
};
constexpr XpFaces kPresetMenuFaces{{8701, 8710, 8710, 8710, 8710, 8710},
                                   {8720, 8730, 8730, 8730, 8730, 8730}};
constexpr XpFaces kSettingsMenuFaces{{8702, 8711, 8711, 8711, 8711, 8711},
                                     {8721, 8731, 8731, 8731, 8731, 8731}};
constexpr XpFaces kConnectedFaces{{8741, 8750, 8750, 0, 0, 0}, {8743, 8752, 8752, 0, 0, 0}};
constexpr XpFaces kIdleFaces{{8751, 8740, 8740, 0, 0, 0}, {8753, 8742, 8742, 0, 0, 0}};

// The source list in list order, and the entry of each source code 0..3.
constexpr const char* kSourceNames[2][4] = {{"S/PDIF", "Phone", "AUX", "Hi.Level"},
                                            {"数字", "蓝牙", "低电平", "高电平"}};
constexpr int kSourceEntry[4] = {0, 3, 1, 2};
// The boot-default-source list in list order; any stored value but the codes 0..3 (255 is "off")
// selects its last entry.
constexpr const char* kBootSourceNames[2][5] = {{"S/PDIF", "Phone", "AUX", "Hi.Level", "OFF"},
                                                {"数字", "蓝牙", "低电平", "高电平", "关闭"}};
constexpr int kBootSourceOff = 4;

// The menu entries the language switch renames, in its order.
constexpr UINT kPresetMenuRenamed[] = {720, 721, 722, 723, 724, 725, 726};
constexpr UINT kSettingsMenuRenamed[] = {727, 728, 32775, 32777, 729, 730, 731};

const Faces& FacesOf(const ButtonFaces& row, int language) {
    return language == 1 ? row.chinese : row.english;
}

void SetFaces(CBitButton* button, const Faces& f) {
    if (button) button->SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
}

void SetFaces(CXPButton& button, const XpFaces& faces, int language) {
    const Faces& f = language == 1 ? faces.chinese : faces.english;
    button.SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
}

} // namespace

void CTOLMARView::SetLanguageFaces() {
    const int language = g_nLanguage.load();
    for (int id : kSetUpFaces)
        for (const ButtonFaces& row : kButtonFaces)
            if (row.id == id) SetFaces(SkinButton(id), FacesOf(row, language));
}

void CTOLMARView::SwitchLanguage(int toggle) {
    if (toggle) g_nLanguage = 1 - g_nLanguage.load();
    ApplyLanguage();
    update();
}

void CTOLMARView::ApplyLanguage() {
    const int language = g_nLanguage.load();
    // The page buttons and the link indicator are not shown again.
    for (CBitButton& page : m_btnPages)
        page.ShowWindow(0);
    m_linkIndicator.hide();
    LanguageName.Set(LanguageNameForFlag(language));
    for (const ButtonFaces& row : kButtonFaces)
        SetFaces(SkinButton(row.id), FacesOf(row, language));

    m_cmbSource.ResetContent();
    for (const char* name : kSourceNames[language == 1 ? 1 : 0])
        m_cmbSource.AddString(QString::fromUtf8(name));
    int source = 0;
    {
        ModelGuard guard(ModelLock());
        source = pc_source_set[0];
    }
    if (source >= 0 && source < 4) m_cmbSource.SetCurSel(kSourceEntry[source]);

    SetFaces(m_btnPresetMenu, kPresetMenuFaces, language);
    SetFaces(m_btnSettingsMenu, kSettingsMenuFaces, language);
    // The connect button and the indicator follow the connection (as the link's own updates do),
    // not the read-back flag that every read-back clears for a while.
    const bool connected = m_bConnected != 0;
    SetFaces(m_btnConnect, connected ? kConnectedFaces : kIdleFaces, language);
    m_linkIndicator.SetCaption(
        QString::fromUtf8(connected ? (language == 1 ? "已连接设备" : "Connected device")
                                    : (language == 1 ? "未连接设备" : "Not connected devices")));
    ApplyMenuTexts(language);

    if (g_bAutoSend.load() != 0 && g_byPresetNumber[0] == 0) {
        const QString custom = QString::fromUtf8("自定义");
        const QString text = m_btnPresetName.GetWindowText();
        if (language == 1 && text == QLatin1String("Custom")) m_btnPresetName.SetWindowText(custom);
        if (language == 0 && text == custom) m_btnPresetName.SetWindowText("Custom");
    }

    // The gain strip first in Chinese, last in English.
    if (language == 1) m_gainStrip.SetBackgroundBitmap(739);
    ApplyStripLanguage(language);
    if (language != 1) m_gainStrip.SetBackgroundBitmap(1153);
    FillBootSourceList(BootDefaultSource(), 0);
    SaveDspMcuSettings();
    m_outputPage.ApplyLanguage();
    m_mixer.ApplyLanguageToMarkers();
    m_gainStrip.OnLanguageChanged();
    // Every control of the view and its panels draws its worded face and its "OFF" text in the
    // language now in force.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(this, &change);
}

void CTOLMARView::ApplyStripLanguage(int language) {
    const UINT back = language == 1 ? 1151 : 1152;
    const UINT link = language == 1 ? 1018 : 1019;
    for (int i = 0; i < kOutputs; ++i) {
        COutRoute_Dlg& strip = m_strips[size_t(i)];
        strip.SetBackgroundBitmap(back);
        strip.LinkButton().SetBitmaps(link, link, link, link, link, link);
        // An output in a numbered group shows its group's picture while checked.
        const int group = LinkGroupNumber(OutputLinkTable.group[i].load());
        const UINT picture = group == 0 ? link : strip.GroupPicture(group, language);
        strip.LinkButton().SetCheckedBitmaps(picture != 0 ? picture : link);
        strip.SetLanguage(language);
        strip.UpdateSpeakerCaption();
    }
}

void CTOLMARView::ApplyMenuTexts(int language) {
    const bool chineseSystem = LanguageFlagForLocale(QLocale::system()) == 1;
    for (UINT id : kPresetMenuRenamed)
        ModifyMenuText(m_menuPreset, id, ViewMenuText(id, language, chineseSystem));
    for (UINT id : kSettingsMenuRenamed)
        ModifyMenuText(m_menuSettings, id, ViewMenuText(id, language, chineseSystem));
}

int CTOLMARView::BootDefaultSource() {
    ModelGuard guard(ModelLock());
    return system_play_type[4];
}

void CTOLMARView::FillBootSourceList(int /*value*/, int /*unused*/) {
    const int language = g_nLanguage.load();
    m_cmbBootSource.ResetContent();
    for (const char* name : kBootSourceNames[language == 1 ? 1 : 0])
        m_cmbBootSource.AddString(QString::fromUtf8(name));
    const int stored = BootDefaultSource();
    m_cmbBootSource.SetCurSel(stored >= 0 && stored < 4 ? kSourceEntry[stored] : kBootSourceOff);
}

void CTOLMARView::WatchWorkArea() {
    // Qt reports no setting changes; the screen's work area is the one the view acts on.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::availableGeometryChanged, this,
                [this] { OnSettingChange(kSettingWorkArea); });
}

void CTOLMARView::OnSettingChange(UINT flags) {
    if (flags != kSettingWorkArea && flags != 0) return;
    ApplyWindowTitle();
    if (QWidget* mainWindow = window()) mainWindow->update();
}

void CTOLMARView::ApplyWindowTitle() {
    const int mode = g_nViewMode.load();
    if (mode != CMainFrame::kViewModeMain && mode != CMainFrame::kViewModeSecond) return;
    if (QWidget* mainWindow = window()) mainWindow->setWindowTitle(QLatin1String(kModelName));
}
