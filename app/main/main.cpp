// The program: one application object on the user-interface thread.
#include "MainFrm.h"
#include "Splash.h"
#include "TOLMAR.h"
#include "TerminationSignal.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = CommandLineFromArguments(arguments);

    // A server switch only registers or unregisters the program: no display is needed for it.
    CTOLMARApp::FixLogicalResolution();
    std::unique_ptr<QCoreApplication> qtApp;
    if (FindServerSwitch(commandLine) == ServerSwitch::None)
        qtApp = std::make_unique<QApplication>(argc, argv);
    else
        qtApp = std::make_unique<QCoreApplication>(argc, argv);

    CTOLMARApp theApp;
    theApp.m_lpCmdLine = commandLine;
    CSplashWnd::EnableSplashScreen(true);
    // Asked to end by the system (log-out, kill, Ctrl+C): end as when the user closes the window,
    // even with a message box or dialog open. Installed before the start, so that a request made
    // while the program starts is heard as soon as its event loop runs.
    InstallTerminationHandler(qtApp.get(), [&theApp] { theApp.OnTerminationRequest(); });
    if (!theApp.InitInstance()) return theApp.ExitInstance();
    qtApp->exec();
    return theApp.ExitInstance();
}
