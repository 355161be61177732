#pragma once

#include "AfxMessageBox.h"
#include "RouteLinkOwner.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CDocTemplate;
class CMainFrame;

// The local-server part of the program (the COM module object). It keeps the thread that set it
// up and the application's lock count; its class-object table is empty, so registering the class
// objects always succeeds. Registering the server writes the program's desktop entry, and
// unregistering removes it.
class CTOLMARModule {
public:
    void Init();
    void Term();
    bool IsInitialised() const { return m_bInit; }
    std::thread::id ThreadId() const { return m_dwThreadID; }

    // The application's lock count: Lock adds one and returns 1, Unlock takes one off and
    // returns 0.
    long Lock();
    long Unlock();
    int LockCount() const { return m_nLockCount.load(); }

    bool RegisterServer();
    bool UnregisterServer();
    bool RegisterClassObjects();
    void RevokeClassObjects();

private:
    std::thread::id m_dwThreadID;
    std::atomic<int> m_nLockCount{0};
    bool m_bInit = false;
};

extern CTOLMARModule g_Module;

// The server switch of a command line: "RegServer" or "UnregServer" after a "-" or "/", compared
// without regard to letter case with everything after that sign up to the end of the line, so a
// switch acts only as the last text of the line.
enum class ServerSwitch { None, Register, Unregister };
ServerSwitch FindServerSwitch(const QString& commandLine);

// A command line as one text from the program's arguments (without the program name): separated
// by blanks, an argument holding a blank or nothing at all in double quotes.
QString CommandLineFromArguments(const QStringList& arguments);

// The desktop entry's id, under which the program registers itself.
inline constexpr char kDesktopEntryId[] = "orvekr9z";

// The application: start-up and shut-down of the program, the program-wide message box and the
// link-group bookkeeping. One object exists while the program runs (AfxGetApp). Start-up needs a
// QApplication; constructing the object does not.
class CTOLMARApp {
public:
    // The document template's resource and its document string.
    static constexpr int kDocTemplateId = 129;
    static constexpr int kMainFrameId = 128;
    static constexpr int kSmallIconId = 273;
    // The framework's About command.
    static constexpr int ID_APP_ABOUT = 57664;
    // The framework profile: its registry key and the length of its recent-file list.
    static constexpr int kRecentFileCount = 4;

    CTOLMARApp();
    ~CTOLMARApp();
    CTOLMARApp(const CTOLMARApp&) = delete;
    CTOLMARApp& operator=(const CTOLMARApp&) = delete;

    // Starts the program: builds the program-wide state and the main window with its document and
    // view. False ends the program before any window shows (also after a server switch, and when
    // the system asked the program to end during the start).
    bool InitInstance();
    // Ends the program: removes the windows and the document, ends the server part and writes the
    // profile. Returns the process exit status: 0 after a normal run or a successful server
    // switch, 1 when start-up failed or the registration could not be written.
    int ExitInstance();
    // The system asks the program to end (a termination signal): the main window closes and the
    // event loops end, those of an open message box or dialog included, so the program ends as
    // when the user closes the window; no further box or dialog opens on the way out. A request
    // heard while start-up shows a box ends the start: InitInstance then returns false.
    void OnTerminationRequest();
    // The server part of start-up: acts on a server switch (then false) or registers the class
    // objects.
    bool InitATL();

    // The first group 0..11 without members; 0 when every group has members.
    int FindFreeLinkGroup() const;
    LinkGroupTables& LinkGroups() { return m_linkGroups; }
    const LinkGroupTables& LinkGroups() const { return m_linkGroups; }

    // The framework's About command: the About dialog, modally.
    void OnAppAbout();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    bool IsServerPartStarted() const { return m_bATLInited; }
    const QStringList& RecentFiles() const { return m_recentFiles; }

    // What start-up reads of the system; set before InitInstance (tests inject their own).
    QString m_lpCmdLine;                        // the command line without the program name
    QLocale m_systemLocale = QLocale::system(); // the system locale
    std::function<bool()> m_socketInit;         // socket support (AfxSocketInit by default)

    // The framework's message-box hook: shows text in the program's message box (CMessageBox)
    // titled with the application title, runs it modally over the active window and returns the
    // box's result. code is the caption-and-time-out code. User-interface thread only.
    static int DoMessageBox(const QString& text, UINT type, int code);
    // Makes DoMessageBox the handler behind AfxMessageBox.
    static void InstallMessageBoxHandler();

    // Before the QApplication exists: fixes the logical resolution at 96 dpi, without high-DPI
    // scaling, for the whole process.
    static void FixLogicalResolution();

private:
    bool Fail();
    void LoadStdProfileSettings(int recentFiles);
    void SaveStdProfileSettings();
    void CreateProgramObjects();
    bool CreateMainWindow();

    LinkGroupTables m_linkGroups;
    std::unique_ptr<CDocTemplate> m_pDocTemplate;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    QStringList m_recentFiles;
    bool m_bATLInited = false;
    bool m_bProfileLoaded = false;
    bool m_bTerminationRequested = false;
    int m_nExitCode = 0;
};

// The application object of the running program; nullptr when none exists.
CTOLMARApp* AfxGetApp();

// The view mode of the main frame: 1 at start.
extern std::atomic<int> g_nViewMode;
