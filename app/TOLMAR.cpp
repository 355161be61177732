#include "TOLMAR.h"

#include "AboutDlg.h"
#include "Artwork.h"
#include "DocTemplate.h"
#include "DrawingObjects.h"
#include "Language.h"
#include "LinkState.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "Registry.h"
#include "SharedRoutines.h"
#include "SocketSupport.h"
#include "SpeakerTypeMenu.h"
#include "StartupSteps.h"
#include "Texts.h"

#include <QAccessible>
#include <QApplication>
#include <chrono>

std::atomic<int> g_nViewMode{1};

namespace {

CTOLMARApp* g_pApp = nullptr;

// The framework profile of the program.
const QString kProfileKey =
    QStringLiteral("Software\\Local AppWizard-Generated Applications\\%1").arg(ProductTitle);
const QString kRecentFileSection = QStringLiteral("Recent File List");

// The socket-failure box.
constexpr TextPair kSocketInitFailed{u"无法初始化网络套接字,程序将退出。",
                                     u"Network sockets could not be initialised. The program "
                                     u"will close."};

// The document string of the document template.
const QString kDocString = QStringLiteral("\nRW-Q58\nRW-Q58\n\n\nRW-Q58.Document\nRW-Q58 Document");

// The windowing system's accessibility bridge, which the first control shown asks for, connects to
// the session bus; where none runs (a bare X server), D-Bus starts one by forking the program, and
// after a fork each page the program had written faults again at its next write. Asked for first,
// the bridge forks a program that has built nothing yet, instead of one that holds the view's
// controls and data.
void ConnectAccessibilityBridge() {
    QAccessible::isActive();
}

} // namespace

CTOLMARApp* AfxGetApp() {
    return g_pApp;
}

CTOLMARApp::CTOLMARApp() : m_socketInit(&AfxSocketInit) {
    g_pApp = this;
}

CTOLMARApp::~CTOLMARApp() {
    m_pMainWnd.reset();
    m_pDocTemplate.reset();
    if (g_pApp == this) g_pApp = nullptr;
}

void CTOLMARApp::FixLogicalResolution() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
}

bool CTOLMARApp::Fail() {
    m_nExitCode = 1;
    return false;
}

bool CTOLMARApp::InitInstance() {
    ConnectAccessibilityBridge();
    InstallMessageBoxHandler();

    if (!m_socketInit || !m_socketInit()) {
        AfxMessageBox(kSocketInitFailed.Text(LanguageFlagForLocale(m_systemLocale)), MB_OK,
                      kCaptionWarningChinese);
        return Fail();
    }
    if (!InitATL()) return false;

    LoadStdProfileSettings(kRecentFileCount);
    g_llPerformanceFrequency =
        std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;
    m_linkGroups = LinkGroupTables{};
    InitAllData();
    // The device address may point elsewhere (the emulator), before anything can connect.
    if (!ApplyDeviceAddressOverride())
        qWarning("%s is not \"host:port\" with a dotted IPv4 host; the device address stays %s.",
                 kDeviceAddressVariable, qPrintable(g_strDeviceIp.Get()));
    MarkStartupStep("settings and data");

    CreateProgramObjects();
    g_nLanguage = LanguageFlagForLocale(m_systemLocale);
    MenuSpeakerType = LoadSpeakerTypeMenu(kMenuSpeakerTypeChinese);
    MarkStartupStep("artwork and fonts");

    m_pDocTemplate = std::make_unique<CDocTemplate>(kDocTemplateId, kDocString);
    if (!CreateMainWindow()) return Fail();
    MarkStartupStep("main frame");
    if (!m_pDocTemplate->OpenDocumentFile(*m_pMainWnd)) return Fail();
    // Asked to end while a box of the start was open: that box's loop has ended, and the window
    // never shows.
    if (m_bTerminationRequested) return false;

    m_pMainWnd->show();
    m_pMainWnd->MDIMaximizeActive();
    MarkStartupStep("show");
    return true;
}

void CTOLMARApp::CreateProgramObjects() {
    InstallArtwork();
    CreateDrawingObjects();
}

bool CTOLMARApp::CreateMainWindow() {
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(kMainFrameId)) return false;
    frame->SetSmallIcon(kSmallIconId);
    m_pMainWnd = std::move(frame);
    return true;
}

int CTOLMARApp::ExitInstance() {
    // The windows go first: the view ends its own work as it is destroyed.
    m_pMainWnd.reset();
    m_pDocTemplate.reset();
    if (m_bATLInited) {
        g_Module.RevokeClassObjects();
        g_Module.Term();
        m_bATLInited = false;
    }
    SaveStdProfileSettings();
    return m_nExitCode;
}

void CTOLMARApp::OnTerminationRequest() {
    m_bTerminationRequested = true;
    if (m_pMainWnd) m_pMainWnd->close();
    // Every running event loop ends, a modal one's too, and none starts any more.
    QCoreApplication::exit(0);
}

int CTOLMARApp::FindFreeLinkGroup() const {
    for (int k = 0; k < static_cast<int>(m_linkGroups.memberCounts.size()); ++k)
        if (m_linkGroups.memberCounts[k] == 0) return k;
    return 0;
}

void CTOLMARApp::OnAppAbout() {
    CAboutDlg aboutDlg(m_pMainWnd.get());
    aboutDlg.DoModal();
}

void CTOLMARApp::LoadStdProfileSettings(int recentFiles) {
    const CRegProfile profile(kProfileKey);
    m_bProfileLoaded = true;
    m_recentFiles.clear();
    for (int i = 1; i <= recentFiles; ++i) {
        const QString file =
            profile.GetProfileString(kRecentFileSection, QStringLiteral("File%1").arg(i));
        if (!file.isEmpty()) m_recentFiles << file;
    }
}

void CTOLMARApp::SaveStdProfileSettings() {
    if (!m_bProfileLoaded) return;
    // The list is written afresh: an empty list leaves no key behind.
    CRegKey section(kProfileKey + '\\' + kRecentFileSection);
    if (section.Exists()) section.Delete();
    CRegProfile profile(kProfileKey);
    for (int i = 0; i < m_recentFiles.size(); ++i)
        profile.WriteProfileString(kRecentFileSection, QStringLiteral("File%1").arg(i + 1),
                                   m_recentFiles[i]);
}

int CTOLMARApp::DoMessageBox(const QString& text, UINT type, int code) {
    // The modal run keeps input from the other windows while the box is up.
    CMessageBox box(text, type, QString(ProductTitle), code, QApplication::activeWindow());
    return box.Run();
}

void CTOLMARApp::InstallMessageBoxHandler() {
    SetMessageBoxHandler(&CTOLMARApp::DoMessageBox);
}
