/*
 * Tests the program's start and its main window against the real application objects. They cover
 * reading the registration switch from the command line, and the start that builds one frameless,
 * fixed-size main window with a maximised child frame, its view and one untitled document. They
 * also cover the program-wide objects and tables a start sets up, the registration and
 * socket-failure paths that end without a window, and the mouse on the view: dragging the window,
 * dragging graph handles, and the minimise and close buttons. Most tests get an application from
 * the fixture's StartApp, or from MakeApp followed by InitInstance, and check the status
 * ExitInstance returns. The helpers in the anonymous namespace find the view and an empty point on
 * it, send mouse events at screen points and run the event loop under a 10 s guard.
 */
#include "AboutDlg.h"
#include "AppStartFixture.h"
#include "CFStatic.h"
#include "DocTemplate.h"
#include "DrawingObjects.h"
#include "InPutDlg.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "MessageBoxSeam.h"
#include "ModalSeam.h"
#include "NumSpin.h"
#include "OutputDlg.h"
#include "ParamImage.h"
#include "SharedRoutines.h"
#include "SpeakerTypeMenu.h"
#include "TOLMARDoc.h"
#include "ValueTables.h"

#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// --- The server switch ------------------------------------------------------------------------

TEST(ServerSwitch, ActsOnlyAsTheLastTextOfTheLineInAnyCase) {
    // The switch counts only when it is the last text of the line: a trailing word or blank gives
    // None. A slash, a dash or even a double dash may lead it, and letter case is ignored. Earlier
    // words, including a path full of slashes and dashes, do not hide it.
    const struct {
        const char* line;
        ServerSwitch expected;
    } cases[] = {
        {"/RegServer", ServerSwitch::Register},
        {"-regserver", ServerSwitch::Register},
        {"-unregserver", ServerSwitch::Unregister},
        {"/UNREGSERVER", ServerSwitch::Unregister},
        {"-x /RegServer", ServerSwitch::Register},
        {"/tmp/some-file /RegServer", ServerSwitch::Register},
        {"--RegServer", ServerSwitch::Register},
        {"/RegServer extra", ServerSwitch::None},
        {"/RegServer ", ServerSwitch::None},
        {"/RegServerX", ServerSwitch::None},
        {"RegServer", ServerSwitch::None},
        {"", ServerSwitch::None},
        {"-", ServerSwitch::None},
    };
    // Streaming the line names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(FindServerSwitch(QString::fromLatin1(c.line)), c.expected) << c.line;
}

TEST(ServerSwitch, TheCommandLineQuotesArgumentsWithBlanks) {
    EXPECT_EQ(CommandLineFromArguments({"/RegServer"}), "/RegServer");
    // An argument holding a blank, or an empty one, is wrapped in double quotes, and arguments are
    // joined with single spaces.
    EXPECT_EQ(CommandLineFromArguments({"a b", "", "-c"}), "\"a b\" \"\" -c");
    // The quoted "/Reg Server" leaves a quote as the line's last character, so no switch is found.
    EXPECT_EQ(FindServerSwitch(CommandLineFromArguments({"/Reg Server"})), ServerSwitch::None);
}

// --- Start-up and the main window -------------------------------------------------------------

TEST_F(AppStartTest, StartShowsOneBorderlessFixedWindowWithTheViewOfTheDocument) {
    // StartApp gives an application that is already started, so the main window must exist at this
    // point.
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);

    // The main frame is the only visible window: no dialog or second top-level window opens at
    // start.
    EXPECT_EQ(VisibleWindows(), QWidgetList{frame});
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame->size(), QSize(1283, 732));
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "the window cannot be resized";
    // The mask is one rectangle inset by 2 pixels on each side: 1283 − 4 = 1279 wide and 732 − 4 =
    // 728 high, so the outer border is cut away.
    EXPECT_EQ(frame->mask().boundingRect(), QRect(2, 2, 1279, 728));
    EXPECT_EQ(frame->mask().rectCount(), 1);
    EXPECT_EQ(frame->windowTitle(), "ORVEKR9Z");
    EXPECT_TRUE(frame->findChildren<QMenuBar*>().isEmpty());

    // The one child frame is maximised: it and the view fill the main window.
    CChildFrame* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    // Counts the child frames among all descendants by dynamic_cast, so a second child frame
    // anywhere in the tree would fail the test.
    int childFrames = 0;
    for (QWidget* w : frame->findChildren<QWidget*>())
        childFrames += !!dynamic_cast<CChildFrame*>(w);
    EXPECT_EQ(childFrames, 1);
    EXPECT_TRUE(child->IsMaximized());
    // A maximised child frame covers the frame's whole client rectangle, and the view in turn
    // covers the child.
    EXPECT_EQ(child->geometry(), frame->rect());
    CTOLMARView* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), child->rect());
    EXPECT_TRUE(view->isVisible());

    // The view reaches the parameter set through the one untitled document.
    ASSERT_EQ(app.GetDocTemplate()->Documents().size(), 1u);
    // The template keeps its documents through smart pointers; get() gives the raw document the
    // view should point to.
    CTOLMARDoc* doc = app.GetDocTemplate()->Documents().front().get();
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->GetData(), &doc->GetData());
    // An empty title marks the document as the untitled one made at start.
    EXPECT_TRUE(doc->GetTitle().isEmpty());
    EXPECT_EQ(app.GetDocTemplate()->ResourceId(), 129);
    EXPECT_EQ(app.GetDocTemplate()->GetDocString(1), "RW-Q58");
    EXPECT_EQ(app.GetDocTemplate()->GetDocString(6), "RW-Q58 Document");

    // ExitInstance returns the exit status 0, clears the main window pointer and leaves no window
    // visible.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_TRUE(VisibleWindows().isEmpty());
}

// The view the start builds holds its input page from the start, without a window, its ground or
// its controls, and the page goes with the view.
TEST_F(AppStartTest, TheStartedViewHoldsItsInputPage) {
    // Scans every widget of the application, parented or not, so an input page is found wherever
    // it sits.
    const auto inputPages = [] {
        std::vector<CInPutDlg*> found;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* page = dynamic_cast<CInPutDlg*>(widget)) found.push_back(page);
        return found;
    };
    // Finding no page before the start proves that the one found afterwards was made by the start.
    ASSERT_TRUE(inputPages().empty());
    CTOLMARApp& app = StartApp();
    const auto pages = inputPages();
    ASSERT_EQ(pages.size(), 1u);
    // The QPointer turns null when the page is deleted, which the end of the test uses to see that
    // the page goes with the view.
    const QPointer<CInPutDlg> page = pages[0];
    EXPECT_FALSE(page->IsCreated());
    // WA_WState_Created stays unset while no native window has been made for the widget.
    EXPECT_FALSE(page->testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(page->ControlsBuilt()) << "a held page is cheap: its controls wait for a window";
    EXPECT_EQ(&app.GetMainWnd()->MDIGetActive()->GetActiveView()->InputPage(), page.data());
    app.ExitInstance();
    EXPECT_TRUE(page.isNull());
}

TEST_F(AppStartTest, StartMakesTheProgramWideObjects) {
    CTOLMARApp& app = StartApp();
    // Each of these checks reads a program-wide object or global that the start is expected to
    // have set up.
    EXPECT_TRUE(DrawingObjectsCreated());
    EXPECT_EQ(BrushDialogBack().color(), QColor(227, 228, 238));
    EXPECT_EQ(ProgramFont(FontHeavy16).family(), ProgramFont(FontText16).family());
    ASSERT_TRUE(MenuSpeakerType.has_value());
    // The first update's language application loads the menu of the language.
    const auto chinese =
        LoadSpeakerTypeMenu(g_nLanguage == 1 ? kMenuSpeakerTypeChinese : kMenuSpeakerTypeEnglish);
    // Compares item counts, then item texts one by one, against a menu freshly loaded for the
    // current g_nLanguage.
    ASSERT_EQ(MenuSpeakerType->items.size(), chinese->items.size());
    for (size_t i = 0; i < chinese->items.size(); ++i)
        EXPECT_EQ(MenuSpeakerType->items[i].text, chinese->items[i].text);
    // The start leaves page 1 current, output 0 selected and a positive performance-counter
    // frequency.
    EXPECT_EQ(g_nCurPage.load(), 1);
    EXPECT_EQ(CurrentOutput.load(), 0);
    EXPECT_GT(g_llPerformanceFrequency.load(), 0);
    EXPECT_TRUE(app.IsServerPartStarted());
    // The module records the thread that started it, here the test thread.
    EXPECT_EQ(g_Module.ThreadId(), std::this_thread::get_id());
}

TEST_F(AppStartTest, TheLogicalResolutionIsFixedAndNothingElseIsFaked) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    // The logical DPI is fixed at 96 on both axes and the device pixel ratio at 1, whatever the
    // screen reports.
    EXPECT_EQ(frame->logicalDpiX(), 96);
    EXPECT_EQ(frame->logicalDpiY(), 96);
    EXPECT_EQ(frame->devicePixelRatio(), 1.0);
    // The colour depth is the screen's own.
    EXPECT_NE(frame->depth(), 96);
    EXPECT_EQ(frame->depth(), QGuiApplication::primaryScreen()->depth());
}

TEST_F(AppStartTest, AChangeOfTheScreenGeometryPutsTheWindowBackAtTheTopLeft) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    // Moving and hiding the frame first makes the return to (0, 0) and the reshow observable.
    frame->move(140, 90);
    frame->hide();
    ASSERT_NE(frame->pos(), QPoint(0, 0));

    QScreen* screen = QGuiApplication::primaryScreen();
    // Emitting the screen's own signal by hand stands for a change of the display geometry.
    emit screen->geometryChanged(screen->geometry());

    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), QSize(1283, 732));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->mask().boundingRect(), QRect(2, 2, 1279, 728));
    // The display-change message sent through ::SendMessage is reported as handled with 1.
    EXPECT_EQ(::SendMessage(frame, WM_DISPLAYCHANGE, 24, 0), 1);
}

TEST_F(AppStartTest, AResizeRenamesTheWindowInTheFirstTwoViewModesOnly) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    // In each mode the title is changed, then a resize event of unchanged size is sent; modes 1
    // and 2 restore the program title and mode 3 keeps the changed one.
    for (int mode : {1, 2, 3}) {
        g_nViewMode = mode;
        frame->setWindowTitle("other");
        QResizeEvent resize(frame->size(), frame->size());
        QApplication::sendEvent(frame, &resize);
        EXPECT_EQ(frame->windowTitle(), mode == 3 ? "other" : "ORVEKR9Z") << mode;
    }
    // g_nViewMode is global, so it is put back to 1 for later tests.
    g_nViewMode = 1;
}

// Only Chinese in China gives language 1; Chinese in Taiwan, English and German all give 0.
TEST_F(AppStartTest, OnlyTheChineseOfChinaStartsInChinese) {
    const struct {
        QLocale locale;
        int language;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), 1},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 0},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0},
        {QLocale(QLocale::German, QLocale::Germany), 0},
    };
    int run = 0;
    for (const auto& c : cases) {
        // A first start each time: a stored language would override the locale.
        Registry::SetStorageFile(m_dir.filePath(QStringLiteral("registry-%1.ini").arg(++run)));
        LanguageName.Set(QString());
        // Presets the opposite of the expected value, e.g. 0 when China expects 1, so a start that
        // leaves the language untouched fails.
        g_nLanguage = 1 - c.language;
        StartApp(c.locale);
        EXPECT_EQ(g_nLanguage.load(), c.language) << c.locale.name().toStdString();
    }
}

TEST_F(AppStartTest, TheDeviceAddressOverrideIsInForceAfterStart) {
    // The "host:port" value is split at the colon into the device address and port 9100.
    qputenv(kDeviceAddressVariable, "127.0.0.1:9100");
    StartApp();
    EXPECT_EQ(g_strDeviceIp.Get(), "127.0.0.1");
    EXPECT_EQ(g_nDevicePort.load(), 9100);
    // Unsets the variable and resets the address so later starts use the normal device address.
    qunsetenv(kDeviceAddressVariable);
    ResetDeviceAddress();
}

// --- The server switch at start ---------------------------------------------------------------

TEST_F(AppStartTest, RegServerWritesTheDesktopEntryAndEndsWithoutAWindow) {
    // MakeApp builds the application without starting it, so InitInstance can be checked directly.
    CTOLMARApp& reg = MakeApp("/RegServer");
    // With the switch, InitInstance returns false: no window is made and the server part is not
    // started, but ExitInstance still reports success with 0.
    EXPECT_FALSE(reg.InitInstance());
    EXPECT_EQ(reg.GetMainWnd(), nullptr);
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_FALSE(reg.IsServerPartStarted());
    EXPECT_EQ(reg.ExitInstance(), 0);

    // The entry is checked line by line: the header, the type, the program name and the path of
    // the running executable.
    QFile entry(DesktopEntryFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=ORVEKR9Z\n"));
    EXPECT_TRUE(text.contains("\nExec=" + QCoreApplication::applicationFilePath() + "\n"));
    entry.close();

    // Unregistering deletes the entry file and also ends without a window.
    CTOLMARApp& unreg = MakeApp("-unregserver");
    EXPECT_FALSE(unreg.InitInstance());
    EXPECT_EQ(unreg.ExitInstance(), 0);
    EXPECT_FALSE(QFile::exists(DesktopEntryFile()));
    EXPECT_TRUE(VisibleWindows().isEmpty());

    // Unregistering what is not registered is no failure.
    CTOLMARApp& again = MakeApp("-UnRegServer");
    // A mixed-case switch with no entry left to remove still exits with 0.
    EXPECT_FALSE(again.InitInstance());
    EXPECT_EQ(again.ExitInstance(), 0);
}

TEST_F(AppStartTest, ASwitchFollowedByAnotherWordStartsNormally) {
    // The switch is not the last word, so InitInstance starts the program normally and writes no
    // entry.
    CTOLMARApp& app = MakeApp("/RegServer extra");
    EXPECT_TRUE(app.InitInstance());
    EXPECT_NE(app.GetMainWnd(), nullptr);
    EXPECT_FALSE(QFile::exists(DesktopEntryFile()));
}

TEST_F(AppStartTest, ARegistrationThatCannotBeWrittenEndsWithAFailureStatus) {
    // The applications folder is a file, so no entry can be written into it.
    QFile blocker(QDir(DataHome()).filePath("applications"));
    // A plain file named "applications" takes the place where the entry's folder must go.
    ASSERT_TRUE(QDir().mkpath(DataHome()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CTOLMARApp& reg = MakeApp("/RegServer");
    EXPECT_FALSE(reg.InitInstance());
    // The failed write turns into exit status 1 instead of 0.
    EXPECT_EQ(reg.ExitInstance(), 1);
    EXPECT_EQ(reg.GetMainWnd(), nullptr);
}

// --- Socket support ---------------------------------------------------------------------------

TEST_F(AppStartTest, WithoutSocketSupportAWarningInTheSystemLanguageEndsTheProgram) {
    const struct {
        QLocale locale;
        const char16_t* text;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), u"无法初始化网络套接字,程序将退出。"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         u"Network sockets could not be initialised. The program will close."},
    };
    for (const auto& c : cases) {
        // The seam answers every message box with IDOK and records what each box showed.
        MessageBoxSeam seam([](CMessageBox&) { return IDOK; });
        CTOLMARApp& app = MakeApp(QString(), c.locale);
        // Replacing the socket initialiser with one that fails drives the start into the warning
        // path.
        app.m_socketInit = [] { return false; };
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(seam.seen.size(), 1u);
        // The message text follows the system locale, while the caption code and title are the
        // same for both locales.
        EXPECT_EQ(seam.seen[0].text, QString::fromUtf16(c.text));
        EXPECT_EQ(seam.seen[0].code, kCaptionWarningChinese);
        EXPECT_EQ(seam.seen[0].title, "警告");
        EXPECT_EQ(seam.seen[0].type, MB_OK);
        EXPECT_EQ(app.GetMainWnd(), nullptr);
        // After the socket failure ExitInstance reports status 1.
        EXPECT_EQ(app.ExitInstance(), 1);
    }
}

// --- Link groups and the module ---------------------------------------------------------------

TEST(LinkGroups, FindFreeLinkGroupGivesTheFirstGroupWithoutMembers) {
    // An application constructed but not started already has all link groups empty.
    CTOLMARApp app;
    auto& counts = app.LinkGroups().memberCounts;
    EXPECT_EQ(app.FindFreeLinkGroup(), 0) << "all groups empty at start";
    counts[0] = 1;
    counts[1] = 3;
    // The result is the lowest index whose member count is zero: groups 0 and 1 have members, so
    // 2.
    EXPECT_EQ(app.FindFreeLinkGroup(), 2);
    counts.fill(1);
    counts[11] = 0;
    EXPECT_EQ(app.FindFreeLinkGroup(), 11);
    counts[11] = 2;
    // When every group has members the result is 0, the same value as when group 0 is free.
    EXPECT_EQ(app.FindFreeLinkGroup(), 0) << "every group has members";
    counts[0] = 0;
    counts[4] = 0;
    // With groups 0 and 4 both empty, the lower index, 0, wins.
    EXPECT_EQ(app.FindFreeLinkGroup(), 0);
    // Constructing the application makes it the one AfxGetApp returns.
    EXPECT_EQ(AfxGetApp(), &app);
}

TEST_F(AppStartTest, StartClearsTheLinkGroupTables) {
    // The tables are filled with non-zero values before InitInstance, so that the reset done by
    // the start can be seen.
    CTOLMARApp& app = MakeApp();
    for (auto& flag : OutputEditedFlags)
        flag = 1;
    app.LinkGroups().memberCounts.fill(2);
    app.LinkGroups().inUse.fill(1);
    app.LinkGroups().memberMasks.fill(0xFFF);
    app.LinkGroups().starter = 3;
    ASSERT_TRUE(app.InitInstance());
    const LinkGroupTables& tables = app.LinkGroups();
    // After the start no group has a starter (-1), and all 12 entries of each table and of the
    // edited flags are zero.
    EXPECT_EQ(tables.starter, -1);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(OutputEditedFlags[k].load(), 0);
        EXPECT_EQ(tables.memberCounts[k], 0);
        EXPECT_EQ(tables.inUse[k], 0);
        EXPECT_EQ(tables.memberMasks[k], 0);
    }
}

TEST(ComModule, LockAndUnlockCountTheApplicationLocks) {
    CTOLMARModule module;
    // The values Lock and Unlock return are not the count: two locks each return 1 while the count
    // reaches 2, and an unlock returns 0 with one lock left.
    EXPECT_EQ(module.Lock(), 1);
    EXPECT_EQ(module.Lock(), 1);
    EXPECT_EQ(module.LockCount(), 2);
    EXPECT_EQ(module.Unlock(), 0);
    EXPECT_EQ(module.LockCount(), 1);
    EXPECT_TRUE(module.RegisterClassObjects());
}

TEST_F(AppStartTest, TheAboutCommandRunsTheAboutDialog) {
    CTOLMARApp& app = StartApp();
    // The main window carries an icon once started.
    EXPECT_FALSE(app.GetMainWnd()->windowIcon().isNull());
    // The answerer takes the place of each modal run, checks that the dialog is the about dialog
    // and closes it with IDOK.
    ScopedModalAnswerer answer([](const ModalRequest& request) {
        EXPECT_NE(dynamic_cast<CAboutDlg*>(request.dialog), nullptr);
        return IDOK;
    });
    app.OnAppAbout();
    // Exactly one modal dialog was run by the command.
    EXPECT_EQ(answer.Requests().size(), 1u);
}

TEST_F(AppStartTest, TheRecentFileListOfTheProfileIsKeptAcrossARun) {
    CRegProfile profile("Software\\Local AppWizard-Generated Applications\\ORVEKR9Z");
    profile.WriteProfileString("Recent File List", "File1", "/tmp/a.kvns");
    profile.WriteProfileString("Recent File List", "File3", "/tmp/c.kvns");
    // The list is read up to File4 only, so File5 is ignored.
    profile.WriteProfileString("Recent File List", "File5", "/tmp/e.kvns"); // beyond the four
    CTOLMARApp& app = StartApp();
    // The gap at File2 is skipped on reading, which keeps a and c in their order.
    EXPECT_EQ(app.RecentFiles(), QStringList({"/tmp/a.kvns", "/tmp/c.kvns"}));
    EXPECT_EQ(app.ExitInstance(), 0);
    // On exit the list is written back without the gap: c moves to File2 and File3 is left empty.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/tmp/a.kvns");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2"), "/tmp/c.kvns");
    EXPECT_TRUE(profile.GetProfileString("Recent File List", "File3").isEmpty());
}

// --- The window's own controls and the end of the program --------------------------------------

namespace {
CTOLMARView& ViewOf(CTOLMARApp& app) {
    // Assumes a started application with an active child frame and view; none of the pointers is
    // checked.
    return *app.GetMainWnd()->MDIGetActive()->GetActiveView();
}
// The started program's view with its first connection called off: a test of the windows alone
// is not interrupted by that connection's failure box, which would take the activation from the
// main window in the middle of a drag (as on a loaded machine, when the drag outlasts the
// connection's timer).
CTOLMARView& ViewWithoutFirstConnection(CTOLMARApp& app) {
    CTOLMARView& view = ViewOf(app);
    // Stopping this timer prevents the first connection attempt from running during the test.
    view.KillTimer(CTOLMARView::kFirstConnectTimer);
    return view;
}
// An empty part of the view, with no control under it; (-1, -1) when there is none.
QPoint BackgroundPoint(const CTOLMARView& view) {
    // Scans a grid of 9-pixel steps from (4, 4) and returns the first point with no child widget
    // under it.
    for (int y = 4; y < view.height(); y += 9)
        for (int x = 4; x < view.width(); x += 9)
            if (!view.childAt(x, y)) return {x, y};
    return {-1, -1};
}
// A mouse event at a point of the screen, as the pointer gives it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    // The event carries both the view-local and the screen position; a move reports no button,
    // while a press or release reports the left one, and `held` gives the buttons still down.
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
// Runs the application's event loop until the program ends; -1 when it does not end within 10 s.
int RunUntilTheEnd() {
    // The single-shot guard ends the loop with -1 after 10000 ms; otherwise exec returns the code
    // the program exits with.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    return QCoreApplication::exec();
}
} // namespace

TEST_F(AppStartTest, TheBackgroundDragsTheWindowAndTheMinimiseButtonMinimisesIt) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    CTOLMARView& view = ViewWithoutFirstConnection(app);
    const QPoint grab = BackgroundPoint(view);
    ASSERT_GE(grab.x(), 0);
    const QPoint start = frame->pos();
    const QPoint pointer = view.mapToGlobal(grab);
    SendMouse(&view, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    // A press on an empty part of the view starts a window drag.
    EXPECT_TRUE(view.IsDragging());
    // Steps are offsets from the press point, not from the previous move, so after (40, 25) then
    // (-70, 90) the frame sits at start + (-70, 90).
    for (const QPoint step : {QPoint(40, 25), QPoint(-70, 90)}) {
        SendMouse(&view, QEvent::MouseMove, pointer + step, Qt::LeftButton);
        EXPECT_EQ(frame->pos(), start + step) << "the window follows the pointer";
    }
    SendMouse(&view, QEvent::MouseButtonRelease, pointer + QPoint(-70, 90), Qt::NoButton);
    EXPECT_FALSE(view.IsDragging());
    // A move without buttons after the release leaves the frame where the drag ended.
    SendMouse(&view, QEvent::MouseMove, pointer, Qt::NoButton);
    EXPECT_EQ(frame->pos(), start + QPoint(-70, 90)) << "a move after the release moves nothing";

    QTest::mouseClick(GetDlgItem(&view, CTOLMARView::kCmdMinimize), Qt::LeftButton);
    // The minimise button posts a system command, which only processEvents delivers.
    QCoreApplication::processEvents(); // the posted system command
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(app.ExitInstance(), 0);
}

// Drags on the whole main window, through the window system as the pointer gives them: a press
// that a control leaves to its parents must not become a drag of the window.
TEST_F(AppStartTest, AHandleDragOnTheGraphMovesTheHandleAndNotTheWindow) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    CTOLMARView& view = ViewWithoutFirstConnection(app);
    // Events go through the window handle, so Qt picks the widget under the pointer and passes an
    // unhandled press up to its parents, as real pointer input would.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QWindow* window = frame->windowHandle();
    CFStatic& graph = view.OutputPage().Graph();
    ASSERT_TRUE(graph.isVisible() && graph.isEnabled());
    // The output data shown by the graph holds the filters whose handles are dragged.
    CKTV_OutData& out = *view.GetData()->GetOutData(graph.GetOutIndex());
    const int plotWidth = graph.GetPlotRect().width();
    const QPoint start = frame->pos();
    const struct {
        const char* name;
        CFilter* element;
    } handles[] = {{"band 10", out.GetBand(9)}, {"H", out.GetHPF()}};
    for (const auto& h : handles) {
        SCOPED_TRACE(h.name);
        const QPoint grab = h.element->m_rcHandle.center();
        // Maps a point of the graph to the frame-local coordinates that the window events need.
        const auto at = [&](QPoint p) { return frame->mapFromGlobal(graph.mapToGlobal(p)); };
        QTest::mouseMove(window, at(grab));
        QTest::mousePress(window, Qt::LeftButton, {}, at(grab));
        QPoint pointer = grab;
        // Four moves of (10, -10) carry the pointer (40, -40) away from the grab point.
        for (int step = 0; step < 4; ++step)
            QTest::mouseMove(window, at(pointer += QPoint(10, -10)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(pointer));
        EXPECT_EQ(frame->pos(), start) << "the window stays where it was";
        // The expected x is the pointer x minus the drag offset the handle recorded and 40, the
        // same 40 that xOf adds.
        const int x = pointer.x() - h.element->m_ptDragOffset.x() - 40;
        EXPECT_EQ(h.element->GetFreq(), FreqFromX(x, plotWidth))
            << "the frequency under the pointer";
    }
    EXPECT_EQ(app.ExitInstance(), 0);
}

// A press that picks a crossover handle drags it, however few moves came before: a quick drag
// (one move onto the handle, the press, one large move) right after a drag of the other handle, or
// of the same one with the pointer still on it, and a press that no move reached first. Output 1 as
// a subwoofer has them close: H 43 Hz, L 55 Hz. A band's handle the same.
TEST_F(AppStartTest, AQuickDragRightAfterAnotherCatchesTheCrossoverHandle) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    CTOLMARView& view = ViewWithoutFirstConnection(app);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QWindow* window = frame->windowHandle();
    CFStatic& graph = view.OutputPage().Graph();
    ASSERT_EQ(graph.GetOutIndex(), 0);
    CKTV_OutData& out = *view.GetData()->GetOutData(0);
    CFilter& high = *out.GetHPF();
    CFilter& low = *out.GetLPF();
    CFilter& band = *out.GetBand(9);
    const int plotWidth = graph.GetPlotRect().width();
    const auto at = [&](QPoint p) { return frame->mapFromGlobal(graph.mapToGlobal(p)); };
    // xOf turns a frequency into a graph x, adding the same 40 that dragTo takes off again.
    const auto xOf = [&](int freq) { return FreqToGraphX(freq, plotWidth) + 40; };
    // Presses on the handle's centre, moves once to `freq`'s x and releases there; the handle's
    // frequency is then the one under the pointer.
    const auto dragTo = [&](CFilter& handle, int freq, bool slow) {
        const QPoint grab = handle.m_rcHandle.center();
        if (slow) QTest::mouseMove(window, at(grab + QPoint(0, 3)));
        QTest::mouseMove(window, at(grab));
        QTest::mousePress(window, Qt::LeftButton, {}, at(grab));
        const QPoint end(xOf(freq), grab.y());
        if (slow) QTest::mouseMove(window, at((grab + end) / 2));
        QTest::mouseMove(window, at(end));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(end));
        return FreqFromX(end.x() - handle.m_ptDragOffset.x() - 40, plotWidth);
    };
    const struct {
        const char* name;
        CFilter& first;
        int firstTo;
        CFilter& second;
        int secondTo;
    } cases[] = {
        {"H then L", high, 30, low, 400},
        {"L then H", low, 150, high, 100},
        {"L then L again", low, 150, low, 400},
        {"H then H again", high, 30, high, 25},
        {"band 10 then band 10 again", band, 700, band, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parks the pointer at (2, 2), away from the handles, then puts the filters back at their
        // starting frequencies and clears the band highlight.
        QTest::mouseMove(window, at(QPoint(2, 2)));
        high.SetFreq(43, 0);
        low.SetFreq(55, 0);
        band.SetFreq(500, 0);
        graph.HighlightBand(-1);
        // The H and L handles must not overlap, so a press on a centre picks just one of them.
        ASSERT_FALSE(high.m_rcHandle.intersects(low.m_rcHandle));
        const int first = dragTo(c.first, c.firstTo, true);
        ASSERT_EQ(c.first.GetFreq(), first);
        const int second = dragTo(c.second, c.secondTo, false);
        EXPECT_EQ(c.second.GetFreq(), second) << "the quick drag moves the handle it picked";
        // The graph's current filter is the handle the second, quick drag picked.
        EXPECT_EQ(graph.GetCurFilter(), &c.second);
    }
    // No move at all reaches the handle before the press: it comes to rest under the still
    // pointer (two octaves up while the pointer arrives), the press follows there and one move
    // drags it. On a plot 940 pixels wide (313 a decade).
    ASSERT_EQ(plotWidth, 940);
    const struct {
        const char* name;
        CFilter& handle;
        int dx;       // the one move after the press, in pixels
        int expected; // its frequency after the release
    } unreached[] = {{"H, no move first", high, -40, 32}, {"L, no move first", low, 70, 91}};
    for (const auto& c : unreached) {
        SCOPED_TRACE(c.name);
        high.SetFreq(43, 0);
        low.SetFreq(55, 0);
        graph.HighlightBand(-1);
        const QPoint grab = c.handle.m_rcHandle.center();
        const int rest = c.handle.GetFreq();
        // Four times the frequency, two octaves up, moves the handle away, so the pointer arrives
        // where no handle is.
        c.handle.SetFreq(rest * 4, 0);
        QTest::mouseMove(window, at(grab));
        // The arrow cursor shows that no handle was under the pointer on arrival.
        ASSERT_EQ(graph.cursor().shape(), Qt::ArrowCursor) << "the pointer arrived on no handle";
        // Putting the frequency back brings the handle under the still pointer without any move
        // event reaching it.
        c.handle.SetFreq(rest, 0);
        QTest::mousePress(window, Qt::LeftButton, {}, at(grab));
        QTest::mouseMove(window, at(grab + QPoint(c.dx, 0)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(grab + QPoint(c.dx, 0)));
        EXPECT_EQ(c.handle.GetFreq(), c.expected);
    }
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppStartTest, APressOnTheViewsBackgroundDragsTheWindow) {
    CTOLMARApp& app = StartApp();
    CMainFrame* frame = app.GetMainWnd();
    CTOLMARView& view = ViewWithoutFirstConnection(app);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QWindow* window = frame->windowHandle();
    // The disabled link indicator lets its presses through to the background.
    QWidget* indicator = GetDlgItem(&view, 2776);
    ASSERT_NE(indicator, nullptr);
    ASSERT_FALSE(indicator->isEnabled());
    const QPoint grab = BackgroundPoint(view);
    ASSERT_GE(grab.x(), 0);
    // Tries a press on an empty point and one on the indicator's centre; each must drag the window
    // by the move's offset.
    for (const QPoint press : {grab, indicator->geometry().center()}) {
        const QPoint start = frame->pos();
        const QPoint local = frame->mapFromGlobal(view.mapToGlobal(press));
        QTest::mousePress(window, Qt::LeftButton, {}, local);
        // The window follows the pointer.
        QTest::mouseMove(window, local + QPoint(40, 25));
        EXPECT_EQ(frame->pos(), start + QPoint(40, 25));
        QTest::mouseRelease(window, Qt::LeftButton, {}, local);
        EXPECT_FALSE(view.IsDragging());
    }
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppStartTest, TheCloseButtonCleansUpAndEndsTheProgram) {
    CTOLMARApp& app = StartApp();
    CTOLMARView& view = ViewOf(app);
    // The click is queued with a zero delay so that it runs inside the event loop RunUntilTheEnd
    // starts.
    QTimer::singleShot(
        0, [&] { QTest::mouseClick(GetDlgItem(&view, CTOLMARView::kCmdClose), Qt::LeftButton); });
    EXPECT_EQ(RunUntilTheEnd(), 0);
    // The close path cleans the view up once, drops the lock-data dialog and closes every window
    // before the loop ends with 0.
    EXPECT_EQ(view.IsCleanedUp(), 1);
    EXPECT_EQ(view.GetLockDataDlg(), nullptr);
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppStartTest, ATerminationRequestWithTheDataExceptionBoxOpenEndsTheProgram) {
    CTOLMARApp& app = StartApp();
    CNumSpin& spin = ViewOf(app).OutputPage().BandGainSpin(0);
    bool refused = false;
    // A gain of 1000 makes SetPos open a modal box; the lambda runs inside the event loop, so the
    // box's own loop nests in it.
    QTimer::singleShot(0, [&] { refused = !spin.SetPos(1000); }); // a real box, modal
    QTimer poll; // asks the program to end once the box is open
    // Polls every 5 ms until a modal widget is active, then asks the program to end just once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget()) return;
        poll.stop();
        app.OnTerminationRequest();
    });
    poll.start(5);
    EXPECT_EQ(RunUntilTheEnd(), 0);
    EXPECT_FALSE(poll.isActive()) << "the box opened";
    // The check expects SetPos to return true once the box closes without a Yes.
    EXPECT_FALSE(refused) << "the box ended without a Yes";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_EQ(app.ExitInstance(), 0);
}
