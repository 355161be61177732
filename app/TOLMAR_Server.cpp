// The local-server part of the application: the module object, the server switch of the command
// line and the server part of start-up.
#include "TOLMAR.h"

#include "ComServer.h"
#include "Texts.h"

#include <QCoreApplication>

// The program's single module object, which InitATL below starts and stops.
CTOLMARModule g_Module;

void CTOLMARModule::Init() {
    // Init records the calling thread's id; Term only clears the flag.
    m_dwThreadID = std::this_thread::get_id();
    m_bInit = true;
}

void CTOLMARModule::Term() {
    m_bInit = false;
}

long CTOLMARModule::Lock() {
    // Lock always returns 1 and Unlock always returns 0, whatever the count becomes.
    ++m_nLockCount;
    return 1;
}

long CTOLMARModule::Unlock() {
    --m_nLockCount;
    return 0;
}

bool CTOLMARModule::RegisterServer() {
    return ComServer::RegisterServer({QString::fromLatin1(kDesktopEntryId), QString(ProductTitle),
                                      QStringLiteral("Car audio DSP tuning"),
                                      QCoreApplication::applicationFilePath()});
}

bool CTOLMARModule::UnregisterServer() {
    return ComServer::UnregisterServer(QString::fromLatin1(kDesktopEntryId));
}

// The class-object table is empty: there is nothing to register or revoke.
bool CTOLMARModule::RegisterClassObjects() {
    return true;
}

void CTOLMARModule::RevokeClassObjects() {}

ServerSwitch FindServerSwitch(const QString& commandLine) {
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] != '-' && commandLine[i] != '/') continue;
        // rest is the whole remainder of the line, and compare needs it to match exactly, ignoring
        // case. So "app /regserver" gives Register, but "-RegServer -x" matches at neither dash
        // and gives None.
        const QStringView rest = QStringView(commandLine).mid(i + 1);
        if (rest.compare(u"UnregServer", Qt::CaseInsensitive) == 0) return ServerSwitch::Unregister;
        if (rest.compare(u"RegServer", Qt::CaseInsensitive) == 0) return ServerSwitch::Register;
    }
    return ServerSwitch::None;
}

QString CommandLineFromArguments(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments) {
        // Example: the arguments a b (as one argument), an empty one and c join as "a b", then "",
        // then c, with single spaces between them.
        const bool quote = argument.isEmpty() || argument.contains(' ') || argument.contains('\t');
        parts << (quote ? '"' + argument + '"' : argument);
    }
    return parts.join(' ');
}

bool CTOLMARApp::InitATL() {
    m_bATLInited = true;
    g_Module.Init();

    const ServerSwitch serverSwitch = FindServerSwitch(m_lpCmdLine);
    if (serverSwitch != ServerSwitch::None) {
        // A switch ends start-up here: InitATL returns false either way, and m_nExitCode becomes 1
        // only when writing or removing the entry failed.
        const bool done = serverSwitch == ServerSwitch::Register ? g_Module.RegisterServer()
                                                                 : g_Module.UnregisterServer();
        if (!done) {
            qWarning("The program's desktop entry could not be %s.",
                     serverSwitch == ServerSwitch::Register ? "written" : "removed");
            m_nExitCode = 1;
        }
        m_bATLInited = false;
        g_Module.Term();
        return false;
    }

    if (!g_Module.RegisterClassObjects()) {
        m_bATLInited = false;
        m_nExitCode = 1;
        return false;
    }
    return true;
}
