// The main view after its first update: the controls of dialog 101 at their places, shown and
// hidden as the view leaves them, the gain strip and the twelve output strips, the picture in both
// languages, the first update's effects outside the view, the start timer, the source level and
// the preset name, and the clean end.

#include "AppTestSupport.h"
#include "ClientSocket.h"
#include "CommThread.h"
#include "DataViewDlg.h"
#include "DelaySteps.h"
#include "DisplayDlg.h"
#include "FontRequest.h"
#include "GrabFile.h"
#include "HidPort.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "Language.h"
#include "LinkTable.h"
#include "LockDataDlg.h"
#include "ModalSeam.h"
#include "ModelLock.h"
#include "Net_Socket.h"
#include "NumEdit.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "ViewFixture.h"
#include "ViewGlobals.h"
#include "ViewMenus.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <set>

namespace {

// The controls of dialog 101 that the first update leaves visible, and those it leaves hidden.
const std::set<int> kVisibleIds = {4704, 4703, 2772, 2773, 8801, 8802, 1413,
                                   1368, 4705, 2823, 4702, 4701, 4700};
const std::set<int> kHiddenIds = {4706, 1415, 2819, 2776, 2770, 2561, 2562, 2563, 2069,
                                  2068, 2067, 2066, 1002, 8803, 8804, 1414, 2820};

int CountPixels(const QImage& image, const QRect& area, bool (*test)(QColor)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

// The view's own control of an id (a hosted page may use the same id for one of its controls).
QWidget* ViewItem(const QWidget& view, int id) {
    for (QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

// The texts of a menu's entries in order, "-" for a separator.
QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

bool IsPlaceholderRed(QColor c) {
    return c.red() > 110 && c.green() < 40 && c.blue() < 40;
}

} // namespace

class MainViewTest : public ViewTest {
protected:
    CTOLMARView& Start() { return StartView(); }
};

TEST_F(MainViewTest, ControlsOfTheViewAtTheirPlacesShownAndHidden) {
    CTOLMARView& view = Start();
    for (int id : kVisibleIds) {
        QWidget* control = ViewItem(view, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->isVisibleTo(&view)) << id;
    }
    for (int id : kHiddenIds) {
        QWidget* control = ViewItem(view, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->isVisibleTo(&view)) << id;
    }
    EXPECT_FALSE(ViewItem(view, 4706)->isEnabled());
    EXPECT_FALSE(ViewItem(view, 2770)->isEnabled());
    // Dialog units of 1.5 x 1.75 pixels: the page container at (1, 70) 850 x 347, the second
    // row at y = 22, the connect button at x = 794.
    EXPECT_EQ(view.PageContainer().geometry(), QRect(QPoint(2, 123), QPoint(1276, 729)));
    EXPECT_EQ(ViewItem(view, 4703)->pos(), QPoint(60, 39));
    EXPECT_EQ(ViewItem(view, 4700)->pos(), QPoint(651, 39));
    EXPECT_EQ(ViewItem(view, 1413)->pos(), QPoint(1191, 39));
    EXPECT_EQ(ViewItem(view, 2773)->pos(), QPoint(1250, 5));

    EXPECT_EQ(view.GainStrip().geometry(), QRect(820, 33, 350, 31));
    EXPECT_TRUE(view.GainStrip().isVisibleTo(&view));
    for (int i = 0; i < CTOLMARView::kOutputs; ++i) {
        const QRect place(8 + 106 * i, 74, 99, 47);
        EXPECT_EQ(view.Strip(i).geometry(), place) << i;
        EXPECT_EQ(view.StripRect(i), place) << i;
        EXPECT_TRUE(view.Strip(i).isVisibleTo(&view)) << i;
        EXPECT_EQ(view.Strip(i).OutputIndex(), i);
        EXPECT_EQ(view.Strip(i).LinkMask(), 1 << i);
        EXPECT_EQ(view.Strip(i).OutData(), m_doc->GetData().GetOutData(i));
        EXPECT_EQ(view.Strip(i).GetSelectCheck(), i == 0);
    }
    EXPECT_EQ(view.Strip(11).geometry().left(), 1174);
    EXPECT_EQ(view.StripArea(), QRect(QPoint(8, 74), QPoint(1281, 121)));

    // The pages: the output page shows in the container, the mixer and the lock picture do not.
    EXPECT_EQ(view.OutputPage().parentWidget(), &view.PageContainer());
    EXPECT_TRUE(view.OutputPage().isVisibleTo(&view));
    EXPECT_FALSE(view.Mixer().isVisibleTo(&view));
    EXPECT_FALSE(view.LockPicture().isVisibleTo(&view));
    EXPECT_EQ(view.OutputPage().geometry(), view.PageContainer().rect());
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_EQ(view.OutputPage().Data(), &m_doc->GetData());

    EXPECT_EQ(view.FontA(), FontFromRequest({"Arial", 20, 400}));
    EXPECT_EQ(view.FontB(), FontFromRequest({"Arial", 20, 500}));
}

TEST_F(MainViewTest, PicturesInBothLanguages) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        LanguageName.Set(QString());
        CRegKey(QString(Settings::kAppKey)).Delete();
        CTOLMARView& view = Start();
        EXPECT_EQ(g_nLanguage.load(), language);
        const QImage image = view.grab().toImage();
        ASSERT_TRUE(
            image.save(QDir(QCoreApplication::applicationDirPath())
                           .filePath(language == 1 ? "main-view-zh.png" : "main-view-en.png")));
        // Dark panels, no missing face anywhere.
        EXPECT_LT(image.pixelColor(640, 400).lightness(), 80);
        EXPECT_EQ(CountPixels(image, image.rect(), IsPlaceholderRed), 0);
        // The connect button and the top-row buttons carry their faces of the language.
        EXPECT_EQ(view.ConnectButton().CurrentFaceId(), language == 1 ? 8751u : 8753u);
        // The gain strip's slider is filled with the accent up to the thumb (level 0 dB).
        const QRect strip = view.GainStrip().geometry();
        EXPECT_GT(
            CountPixels(image, strip, [](QColor c) { return c.blue() > 200 && c.red() < 60; }), 50);
        // The source list reads in the language.
        EXPECT_EQ(view.SourceList().GetCount(), 4);
        m_view.reset();
    }
}

// While a transfer runs its window disables the view: each strip's channel button then shows its
// own output's face greyed (strip 5's is not strip 2's), and no skin button of the view shows a
// blank box of the button-face colour instead of its face.
TEST_F(MainViewTest, ADisabledViewShowsEachButtonsOwnFaceGreyed) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "zh" : "en");
        g_nLanguage = language;
        LanguageName.Set(QString());
        CRegKey(QString(Settings::kAppKey)).Delete();
        CTOLMARView& view = Start();
        ASSERT_EQ(g_nLanguage.load(), language);
        std::vector<QImage> enabled;
        for (int i = 0; i < CTOLMARView::kOutputs; ++i)
            enabled.push_back(view.Strip(i).ChannelButton().grab().toImage());
        view.GetDisplayDlg()->ShowTransmission(CDisplayDlg::kOwnerView);
        ASSERT_FALSE(view.isEnabled());
        const QImage image = view.grab().toImage();
        SaveGrab(image, QString("main-view-disabled-%1.png").arg(language ? "zh" : "en"));
        // Each face grey, with a light caption, and its own: unlike its enabled face and unlike
        // every other strip's.
        std::vector<QImage> disabled;
        for (int i = 0; i < CTOLMARView::kOutputs; ++i) {
            const QImage face = view.Strip(i).ChannelButton().grab().toImage();
            EXPECT_EQ(CountPixels(face, face.rect(),
                                  [](QColor c) {
                                      return std::abs(c.red() - c.green()) > 2 ||
                                             std::abs(c.green() - c.blue()) > 2;
                                  }),
                      0)
                << "strip " << i << " in colour";
            EXPECT_GT(CountPixels(face, face.rect(), [](QColor c) { return c.lightness() > 90; }),
                      0)
                << "strip " << i << "'s caption";
            EXPECT_NE(face, enabled[size_t(i)]) << "strip " << i;
            for (size_t j = 0; j < disabled.size(); ++j)
                EXPECT_NE(face, disabled[j]) << "strips " << j << " and " << i;
            disabled.push_back(face);
        }
        // No shown button is mostly the button-face colour (240, 240, 240) that a skin button
        // without a face fills itself with.
        for (QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(&view) || button->size().isEmpty()) continue;
            const QRect place =
                QRect(button->mapTo(&view, QPoint()), button->size()) & image.rect();
            const int blank =
                CountPixels(image, place, [](QColor c) { return c == QColor(240, 240, 240); });
            EXPECT_LT(blank, place.width() * place.height() / 2)
                << GetDlgCtrlID(button) << " at " << place.x() << "," << place.y();
        }
        view.GetDisplayDlg()->HideTransmission();
        m_view.reset();
    }
}

TEST_F(MainViewTest, FirstUpdateReachesOutsideTheView) {
    CTOLMARView& view = Start();
    // The settings keys exist afterwards.
    for (QLatin1String key :
         {Settings::kDspMcu, Settings::kUsb, Settings::kPcFile, Settings::kLineSet})
        EXPECT_TRUE(Key(key).Exists()) << key.data();
    // The program-wide pointers, the link groups, the heap windows (hidden).
    EXPECT_EQ(g_pMainView, &view);
    EXPECT_EQ(g_pLinkView, &view);
    EXPECT_EQ(g_pKTVCommand, &view.GetKTVCommand());
    ASSERT_NE(view.GetLockDataDlg(), nullptr);
    EXPECT_EQ(g_pLockDataDlg, view.GetLockDataDlg());
    EXPECT_FALSE(view.GetLockDataDlg()->isVisible());
    ASSERT_NE(view.GetDisplayDlg(), nullptr);
    EXPECT_EQ(g_pDisplayDlg, view.GetDisplayDlg());
    EXPECT_EQ(g_pDisplayProgress, view.GetDisplayDlg()->GetProgressBar());
    EXPECT_FALSE(view.GetDisplayDlg()->isVisible());
    EXPECT_TRUE(view.MsgBox().IsCreated());
    EXPECT_FALSE(view.MsgBox().isVisible());
    for (int i = 0; i < CTOLMARView::kOutputs; ++i)
        EXPECT_EQ(OutputLinkTable.group[i].load(), i);
    EXPECT_EQ(view.IsThreadAlive(), 0);
    EXPECT_EQ(view.IsThreadRunning(), 1);
    EXPECT_EQ(view.DragArea(), view.rect());
    // The help files lie beside the program, not in the current folder.
    const QString programFolder = QCoreApplication::applicationDirPath();
    EXPECT_EQ(g_strHelpChinese, QDir(programFolder).filePath("CH_Help.chm"));
    EXPECT_EQ(g_strHelpEnglish, QDir(programFolder).filePath("EN_Help.chm"));
    EXPECT_EQ(g_strCurrentDir, QDir::currentPath());
}

TEST_F(MainViewTest, NewLinkTransportsCarryTheParserPointersWithThem) {
    CTOLMARView& view = Start();
    CKTVCommand* const before = &view.GetKTVCommand();
    ASSERT_EQ(g_pKTVCommand, before);
    view.SetLinkTransports(std::make_unique<HidApiPort>(), LinkTimings{});
    EXPECT_EQ(g_pKTVCommand, &view.GetKTVCommand());
    EXPECT_EQ(view.GetMirrorSocket().Parser(), &view.GetKTVCommand());
}

TEST_F(MainViewTest, HelpFilesFollowTheProgramWhereverItStarts) {
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    Start();
    QDir::setCurrent(saved);
    EXPECT_FALSE(g_strHelpChinese.startsWith(m_dir.path()));
    EXPECT_TRUE(g_strHelpChinese.startsWith(QCoreApplication::applicationDirPath()));
}

TEST_F(MainViewTest, ParserPostsReachTheView) {
    CTOLMARView& view = Start();
    ASSERT_NE(ViewTarget(), nullptr);
    // What the link posts to the view arrives at the view: its progress message moves the bar.
    view.GetDisplayDlg()->GetProgressBar()->SetRange(0, 100);
    ASSERT_TRUE(PostViewMessage(CTOLMARView::kMsgTransferPos, 42, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.GetDisplayDlg()->GetProgressBar()->GetPos(), 42);
}

TEST_F(MainViewTest, StoredLanguageOverridesTheLocale) {
    struct Case {
        const char* stored;
        int startFlag;
        int expected;
    };
    const Case cases[] = {
        {"English", 1, 0}, {"Chinese", 0, 1}, {"Deutsch", 1, 0}, {"", 1, 1}, {"", 0, 0}};
    for (const Case& c : cases) {
        CRegKey(QString(Settings::kAppKey)).Delete();
        if (*c.stored) Key(Settings::kDspMcu).SetString("Language", c.stored);
        LanguageName.Set(QString());
        g_nLanguage = c.startFlag;
        Start();
        EXPECT_EQ(g_nLanguage.load(), c.expected) << c.stored;
        // The language application stores the name of the language the program runs in.
        EXPECT_EQ(Value(Settings::kDspMcu, "Language"), QString(LanguageNameForFlag(c.expected)));
        m_view.reset();
    }
}

// The first connection comes from a 300 ms timer that its first tick ends. The test finds the
// timer among those the system holds for the view and ticks it itself, so that the speed of the
// machine changes nothing.
TEST_F(MainViewTest, FirstConnectTimerIsAThreeHundredMillisecondOneShot) {
    CTOLMARView& view = Start();
    ASSERT_TRUE(view.IsTimerRunning(CTOLMARView::kFirstConnectTimer));
    auto timersOf300Ms = [&] {
        std::vector<int> ids;
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(&view))
            if (timer.interval == 300) ids.push_back(timer.timerId);
        return ids;
    };
    const std::vector<int> timers = timersOf300Ms();
    ASSERT_EQ(timers.size(), 1u);
    QTimerEvent tick(timers[0]);
    QCoreApplication::sendEvent(&view, &tick);
    EXPECT_FALSE(view.IsTimerRunning(CTOLMARView::kFirstConnectTimer));
    QCoreApplication::processEvents(); // the first connection the tick posted
    EXPECT_FALSE(view.IsTimerRunning(CTOLMARView::kFirstConnectTimer));
    EXPECT_TRUE(timersOf300Ms().empty());
}

TEST_F(MainViewTest, SourceLevelAndMute) {
    CTOLMARView& view = Start();
    struct Case {
        uint8_t source, level, soundOn;
        int shown;
        int muted;
    };
    // Source codes 0..4 show their level byte; a code without one keeps what is shown.
    const Case cases[] = {{0, 60, 1, 60, 0},
                          {4, 66, 0, 66, 1},
                          {2, 0, 1, 0, 0},
                          {7, 33, 1, 0, 0},
                          {255, 12, 0, 0, 1}};
    for (const Case& c : cases) {
        {
            ModelGuard guard(ModelLock());
            pc_source_set[0] = c.source;
            if (c.source < 5) pc_source_set[2 + c.source] = c.level;
            pc_source_set[7] = c.level; // the byte after the last level is never read
            system_data[6] = c.soundOn;
        }
        view.ShowSourceLevel();
        EXPECT_EQ(view.GainStrip().GetValue(), c.shown) << int(c.source);
        EXPECT_EQ(view.GainStrip().MuteButton().GetCheck(), c.muted) << int(c.source);
    }
}

TEST_F(MainViewTest, PresetNameReadsTheFifteenBytesOfTheNameField) {
    CTOLMARView& view = Start();
    struct Case {
        const char* bytes; // 16 bytes of the image
        int number;
        int language;
        const char* shown;
        int checked;
    };
    const Case cases[] = {
        {"", 0, 1, "", 0},
        {"Custom", 0, 1, "自定义", 1},
        {"Custom", 0, 0, "Custom", 1},
        {"Custom", 2, 1, "Custom", 1},
        // A full name field: byte 15 belongs to the next field and is not part of the name.
        {"ABCDEFGHIJKLMNOX", 1, 0, "ABCDEFGHIJKLMNO", 1},
    };
    for (const Case& c : cases) {
        {
            ModelGuard guard(ModelLock());
            std::memset(g_byCurImage, 0, 16);
            std::memcpy(g_byCurImage, c.bytes, std::strlen(c.bytes));
            g_byPresetNumber[0] = uint8_t(c.number);
        }
        g_nLanguage = c.language;
        view.ShowCurrentPresetName();
        EXPECT_EQ(view.PresetNameButton().GetWindowText(), QString::fromUtf8(c.shown)) << c.bytes;
        EXPECT_EQ(view.PresetNameButton().GetCheck(), c.checked) << c.bytes;
    }
    ModelGuard guard(ModelLock());
    std::memset(g_byCurImage, 0, 16);
    g_byPresetNumber[0] = 0;
}

TEST_F(MainViewTest, LanguageSwitchRefacesTheViewsControls) {
    CTOLMARView& view = Start();
    const int first = g_nLanguage.load();
    view.SwitchLanguage(1);
    EXPECT_EQ(g_nLanguage.load(), 1 - first);
    EXPECT_EQ(Value(Settings::kDspMcu, "Language"), QString(LanguageNameForFlag(1 - first)));
    EXPECT_EQ(view.ConnectButton().CurrentFaceId(), first == 1 ? 8753u : 8751u);
    view.SwitchLanguage(1);
    EXPECT_EQ(g_nLanguage.load(), first);
    EXPECT_EQ(view.ConnectButton().CurrentFaceId(), first == 1 ? 8751u : 8753u);
    // The page buttons and the link indicator stay hidden in both languages.
    for (int id : {2561, 2562, 2563, 2776})
        EXPECT_FALSE(ViewItem(view, id)->isVisibleTo(&view)) << id;
    EXPECT_EQ(view.window()->windowTitle(), "ORVEKR9Z");
}

TEST_F(MainViewTest, MenusOfferTheirEntriesInTheCurrentLanguage) {
    g_nLanguage = 1;
    Key(Settings::kDspMcu).SetString("Language", "Chinese");
    CTOLMARView& view = Start();
    // The machine-preset entries, the player volume and the boot default source are gone.
    EXPECT_EQ(MenuCommandIds(view.PresetMenu()), (std::vector<UINT>{723, 725, 0, 724, 726}));
    EXPECT_EQ(MenuCommandIds(view.SettingsMenu()),
              (std::vector<UINT>{729, 728, 727, 32775, 730, 731}));
    EXPECT_EQ(MenuCommandIds(view.ConnectionMenu()), (std::vector<UINT>{732, 733}));
    const QStringList chinesePreset = {QString::fromUtf8("加载 电脑上场景文件(&O)"),
                                       QString::fromUtf8("另存为 电脑上场景文件(&S)"), "-",
                                       QString::fromUtf8("加载 整机场景"),
                                       QString::fromUtf8("保存 整机场景")};
    const QStringList chineseSettings = {"English",
                                         QString::fromUtf8("高级"),
                                         QString::fromUtf8("固件更新"),
                                         QString::fromUtf8("恢复出厂设置"),
                                         QString::fromUtf8("帮助(&F)"),
                                         QString::fromUtf8("关于(&A)...")};
    EXPECT_EQ(MenuTexts(view.PresetMenu()), chinesePreset);
    EXPECT_EQ(MenuTexts(view.SettingsMenu()), chineseSettings);

    view.SwitchLanguage(1);
    EXPECT_EQ(MenuTexts(view.PresetMenu()),
              (QStringList{"Load PC Presets File(&O)", "Save As PC Presets File(&S)", "-",
                           "Load All Presets", "Save All Presets"}));
    const QString chinese = ViewMenuText(729, 0, LanguageFlagForLocale(QLocale::system()) == 1);
    EXPECT_EQ(MenuTexts(view.SettingsMenu()),
              (QStringList{chinese, "Advanced", "Firmware Update", "Restore factory settings",
                           "Help(&F)", "About(&A)"}));
    EXPECT_EQ(MenuTexts(view.ConnectionMenu()), (QStringList{"USB", "Network"}));

    // Back again: every entry reads as at first.
    view.SwitchLanguage(1);
    EXPECT_EQ(MenuTexts(view.PresetMenu()), chinesePreset);
    EXPECT_EQ(MenuTexts(view.SettingsMenu()), chineseSettings);
}

TEST_F(MainViewTest, SettingsButtonOffersItsMenuBelowItAndTheLanguageEntrySwitches) {
    CTOLMARView& view = Start();
    const int first = g_nLanguage.load();
    std::vector<UINT> offered;
    QPoint where;
    ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint& point) -> UINT {
        offered = MenuCommandIds(menu);
        where = point;
        return 729;
    });
    QWidget* button = ViewItem(view, 8802);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(offered, (std::vector<UINT>{729, 728, 727, 32775, 730, 731}));
    EXPECT_EQ(where, button->mapToGlobal(QPoint(0, button->height() + 2)));
    EXPECT_EQ(g_nLanguage.load(), 1 - first);
}

TEST(ViewMenuTextTest, LanguageEntryFollowsTheSystemInEnglish) {
    struct Case {
        int language;
        bool chineseSystem;
        const char* text;
    };
    for (const Case& c : {Case{1, false, "English"}, Case{1, true, "English"},
                          Case{0, false, "Chinese"}, Case{0, true, "中文"}})
        EXPECT_EQ(ViewMenuText(729, c.language, c.chineseSystem), QString::fromUtf8(c.text))
            << c.language << c.chineseSystem;
    EXPECT_TRUE(ViewMenuText(9999, 1, false).isEmpty());
}

TEST_F(MainViewTest, BootSourceListFollowsTheStoredValueAndTheLanguage) {
    CTOLMARView& view = Start();
    struct Case {
        uint8_t stored;
        int entry;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 3}, Case{2, 1}, Case{3, 2}, Case{255, 4}, Case{4, 4}, Case{200, 4}}) {
        {
            ModelGuard guard(ModelLock());
            system_play_type[4] = c.stored;
        }
        view.FillBootSourceList(0, 0);
        EXPECT_EQ(view.BootSourceList().GetCount(), 5) << int(c.stored);
        EXPECT_EQ(view.BootSourceList().GetCurSel(), c.entry) << int(c.stored);
    }
    // The language switch refills it under the other language's names.
    {
        ModelGuard guard(ModelLock());
        system_play_type[4] = 255;
    }
    g_nLanguage = 0;
    view.SwitchLanguage(1);
    EXPECT_EQ(view.BootSourceList().text(), QString::fromUtf8("关闭"));
    view.SwitchLanguage(1);
    EXPECT_EQ(view.BootSourceList().text(), "OFF");
    EXPECT_EQ(view.BootSourceList().GetCount(), 5);
}

TEST_F(MainViewTest, DestructionLeavesNoWindowBehind) {
    const int before = QApplication::topLevelWidgets().size();
    CTOLMARView& view = Start();
    QPointer<CLockDataDlg> monitor = view.GetLockDataDlg();
    QPointer<CDisplayDlg> display = view.GetDisplayDlg();
    QPointer<CGainDlg> strip = &view.GainStrip();
    m_view.reset();
    EXPECT_TRUE(monitor.isNull());
    EXPECT_TRUE(display.isNull());
    EXPECT_TRUE(strip.isNull());
    EXPECT_EQ(g_pMainView, nullptr);
    EXPECT_EQ(g_pLockDataDlg, nullptr);
    EXPECT_EQ(g_pDisplayDlg, nullptr);
    EXPECT_EQ(g_pKTVCommand, nullptr);
    EXPECT_EQ(ViewTarget(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(MainViewTest, TheInputPageAndItsPanelLiveWithTheViewAndNeverGetAWindow) {
    CTOLMARView& view = Start();
    QPointer<CInPutDlg> page = &view.InputPage();
    // The classes have no meta-object of their own: look them up by their C++ types.
    auto all = [](const QObject& owner, auto* type) {
        std::vector<decltype(type)> found;
        for (QObject* child : owner.findChildren<QObject*>())
            if (auto* typed = dynamic_cast<decltype(type)>(child)) found.push_back(typed);
        return found;
    };
    EXPECT_TRUE(all(view, static_cast<CInPutDlg*>(nullptr)).empty());
    const auto panels = all(*page, static_cast<CInMode_Dlg*>(nullptr));
    ASSERT_EQ(panels.size(), 1u);
    QPointer<CInMode_Dlg> panel = panels[0];
    EXPECT_EQ(page->parentWidget(), nullptr);
    for (CDialog* dialog :
         {static_cast<CDialog*>(page.data()), static_cast<CDialog*>(panel.data())}) {
        EXPECT_FALSE(dialog->IsCreated());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_WState_Created));
    }
    m_view.reset();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(panel.isNull());
}

TEST_F(MainViewTest, SystemDataGivesTheInputPageItsBootSource) {
    CTOLMARView& view = Start();
    for (const auto& [stored, subIndex] : {std::pair{255, 6}, std::pair{1, 1}, std::pair{0, 0}}) {
        system_play_type[4] = uint8_t(stored);
        g_SourceEnableTable.currentSource = 3;
        view.OnMessage(kMsgSpeakerTypes, 0, 0);
        EXPECT_EQ(g_SourceEnableTable.currentSource, subIndex) << stored;
    }
}

TEST_F(MainViewTest, CleanUpRunsOnce) {
    CTOLMARView& view = Start();
    view.OnDestroy();
    EXPECT_EQ(view.GetLockDataDlg(), nullptr);
    EXPECT_EQ(view.GetDisplayDlg(), nullptr);
    EXPECT_EQ(view.SourceList().GetCount(), 0);
    EXPECT_EQ(view.IsCleanedUp(), 1);
    // What a second clean-up would take away again stays.
    view.CreateDisplayDlg();
    view.SourceList().AddString(QStringLiteral("AUX"));
    view.OnDestroy();
    EXPECT_NE(view.GetDisplayDlg(), nullptr);
    EXPECT_EQ(view.SourceList().GetCount(), 1);
    m_view.reset();
}

TEST_F(MainViewTest, PanelsShowTheDataAgainAfterAFullLoad) {
    CTOLMARView& view = Start();
    const QString before = view.OutputPage().GainEdit().text();
    CKTV_OutData* out = view.GetData()->GetOutData(CurrentOutput);
    ASSERT_NE(out, nullptr);
    out->SetGain(out->GetGain() == 100 ? 200 : 100);
    {
        ModelGuard guard(ModelLock());
        system_data[0] = 70; // above the master level's top
        system_data[1] = 0;
    }
    EXPECT_TRUE(view.RefreshPanelsFromData());
    EXPECT_NE(view.OutputPage().GainEdit().text(), before);
    EXPECT_EQ(system_data[0], 60);
    system_data[0] = 66;
    EXPECT_TRUE(view.RefreshPanelsFromData());
    EXPECT_EQ(system_data[0], 66);
}

// The keyboard crosses between the output page and the gain strip through the view: out of the
// page at either end of its order into field 2812, and back from 2812 to the delay field (Left)
// or the high-pass field (Right, Enter, message 1725).
TEST_F(MainViewTest, KeysCrossBetweenTheOutputPageAndTheGainStrip) {
    CTOLMARView& view = Start();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QWidget* strip = &view.GainStrip().Field();
    struct Case {
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    const Case cases[] = {
        {view.OutputPage().GetDlgItem(2817), Qt::Key_Right, strip},
        {view.OutputPage().GetDlgItem(1004), Qt::Key_Left, strip},
        {strip, Qt::Key_Left, view.OutputPage().GetDlgItem(2817)},
        {strip, Qt::Key_Right, view.OutputPage().GetDlgItem(1004)},
        {strip, Qt::Key_Return, view.OutputPage().GetDlgItem(1004)},
    };
    for (const Case& c : cases) {
        c.from->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(c.from, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.to) << GetDlgCtrlID(c.from) << " " << c.key;
    }
    strip->setFocus();
    SendMessage(&view.GainStrip(), CGainDlg::kMsgFocusHighPass, 0, 0);
    EXPECT_EQ(QApplication::focusWidget(), view.OutputPage().GetDlgItem(1004));
}

TEST_F(MainViewTest, EnterAndEscapeTakeTheFocusToTheViewAndTabThenReachesTheFirstBandField) {
    CTOLMARView& view = Start();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // A key the focused control passes on arrives at the view, which takes the focus.
    QWidget* button = ViewItem(view, 1413);
    ASSERT_NE(button, nullptr);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        button->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        EXPECT_EQ(QApplication::focusWidget(), &view) << key;
    }
    // Tab on the output page: its first band field, the gain field in graphic mode and the
    // frequency field in parametric mode.
    for (const auto& [graphic, id] : {std::pair{1, 5000}, std::pair{0, 5200}}) {
        view.GetData()->GetOutData(CurrentOutput)->SetEqFixedFreq(graphic);
        view.OutputPage().LoadChannel();
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Tab);
        QCoreApplication::processEvents(); // the page moves the focus by a posted message
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(GetDlgCtrlID(first), id) << graphic;
    }
    // Tab on another page moves nothing.
    view.ShowPage(0, 1);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &view);
}

TEST_F(MainViewTest, ParameterTableShowsTheViewsParameterSetModally) {
    CTOLMARView& view = Start();
    int rows = -1;
    QString gain;
    ScopedModalAnswerer answer([&](const ModalRequest& request) -> int {
        if (auto* table = dynamic_cast<CDataViewDlg*>(request.dialog)) {
            rows = table->Table().GetItemCount();
            gain = table->Table().GetItemText(68, 7);
            EXPECT_EQ(table->parentWidget(), nullptr);
        }
        return IDOK;
    });
    view.ShowParameterTable();
    EXPECT_EQ(rows, 174);
    EXPECT_EQ(gain, view.GetData()->GetOutData(0)->FormatGain());
}

namespace {
// What a panel shows, control by control: the text of each field and label, and each button's
// face as drawn (a worded face is the button's text).
std::vector<std::string> PanelTexts(QWidget& panel) {
    std::vector<std::string> texts;
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&panel)) continue;
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            text = edit->text();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QImage face = w->grab().toImage();
            text = button->text() + QStringLiteral(" face ") +
                   QString::number(qHashBits(face.constBits(), size_t(face.sizeInBytes())));
        } else {
            continue;
        }
        texts.push_back(QStringLiteral("%1: %2").arg(GetDlgCtrlID(w)).arg(text).toStdString());
    }
    return texts;
}
} // namespace

TEST_F(MainViewTest, TheOutputPageAndTheGainStripReadAsBeforeAfterChineseAndBack) {
    CTOLMARView& view = Start();
    if (g_nLanguage.load() != 0) view.SwitchLanguage(1);
    // The gain fields at their lowest show "OFF".
    view.GetData()->GetOutData(CurrentOutput)->SetGain(0);
    ASSERT_TRUE(view.RefreshPanelsFromData());
    view.GainStrip().SetValue(0);
    QWidget* page = &view.OutputPage();
    QWidget* strip = &view.GainStrip();
    const auto pageBefore = PanelTexts(*page), stripBefore = PanelTexts(*strip);
    const auto shows = [](const std::vector<std::string>& texts, const char* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows(pageBefore, "2827: OFF"));
    EXPECT_TRUE(shows(stripBefore, "2812: OFF"));

    view.SwitchLanguage(1);
    ASSERT_TRUE(view.OutputPage().RefreshChannel()); // the faces of the loaded state, in Chinese
    EXPECT_TRUE(shows(PanelTexts(*page), "2827: 关闭"));
    EXPECT_TRUE(shows(PanelTexts(*strip), "2812: 关闭"));
    EXPECT_NE(PanelTexts(*page), pageBefore);
    view.SwitchLanguage(1);
    EXPECT_EQ(g_nLanguage.load(), 0);
    EXPECT_EQ(PanelTexts(*page), pageBefore);
    EXPECT_EQ(PanelTexts(*strip), stripBefore);
    SaveGrab(page->grab().toImage(), "output-page-roundtrip-en.png");
}

TEST_F(MainViewTest, TheDelayFieldCommitsOnEnterAndOnAClickIntoABandField) {
    CTOLMARView& view = Start();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* delay = static_cast<CNumEdit*>(view.OutputPage().GetDlgItem(2817));
    CKTV_OutData* out = view.GetData()->GetOutData(CurrentOutput);
    const struct {
        const char* typed;
        bool click;
        const char* shown;
    } cases[] = {{"2.5", false, "2.500"}, {"3", true, "3.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(delay, Qt::LeftButton); // the field takes the focus, its text selected
        ASSERT_EQ(QApplication::focusWidget(), delay);
        QTest::keyClicks(delay, c.typed);
        if (c.click)
            QTest::mouseClick(view.OutputPage().GetDlgItem(5003), Qt::LeftButton);
        else
            QTest::keyClick(delay, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), delay);
        EXPECT_EQ(delay->text(), c.shown);
        EXPECT_NE(out->GetDelay(), 0);
        EXPECT_EQ(out->GetDelay(), delay->GetValue());
    }
}
