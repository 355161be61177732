#include "Artwork.h"
#include "KTVCommand.h"
#include "KTV_Data.h"
#include "LinkTable.h"
#include "LockDataDlg.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "Registry.h"
#include "Settings.h"
#include "StartupSteps.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "ViewGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <vector>

namespace {

constexpr DWORD kModalFrameStyle = 0x80; // DS_MODALFRAME

} // namespace

void CTOLMARView::AttachDocumentData() {
    m_pData = m_pDocument ? &m_pDocument->GetData() : nullptr;
}

void CTOLMARView::OnInitialUpdate() {
    // The settings this update reads and writes (the defaults of a fresh configuration among
    // them) reach the registry file once, at its end.
    Registry::Batch settings;
    // 1.
    m_bLockToggle = 0;
    // 2. The reply parser's messages come to this view.
    g_pMainView = this;
    m_viewTarget = std::make_unique<CWindowTarget>(this);
    SetViewTarget(m_viewTarget.get());
    // 3.
    m_bmpBack = CLanguageFaces(285, 284);
    // 4.
    AttachDocumentData();
    // 5.
    StoreCurrentDirectory();
    // 6. Every output in a link group of its own.
    for (int i = 0; i < kOutputs; ++i)
        OutputLinkTable.group[i] = i;
    // 7. - 10.
    m_szFolders[kUpdateFolder] = Settings::DocumentsFolder();
    m_bConnected = 0;
    LoadDspMcuSettings();
    ResolveStartLanguage();
    // 11. The tree from the current image; at start the current output loads the effect too.
    if (m_pData) {
        std::vector<uint8_t> image(kImageSize);
        {
            ModelGuard guard(ModelLock());
            std::copy_n(g_byCurImage, kImageSize, image.begin());
        }
        m_pData->LoadFromImage(image.data(), CurrentOutput.load());
    }
    MarkStartupStep("view data");
    // 12. - 17.
    CreateControls();
    SwitchLanguage(0);
    ReleaseSoundFieldButton(0, 0);
    ShowPage(0, 0);
    SelectInputSource(CurrentSourceCode(), 0);
    RegisterHidNotification();
    MarkStartupStep("language and source");
    // 18. No communication thread yet.
    m_bThreadAlive = 0;
    m_bThreadRunning = 1;
    // 19. - 20.
    ApplyWindowTitle();
    GetMirrorSocket().SetParser(&GetKTVCommand());
    g_pKTVCommand = &GetKTVCommand();
    g_pLinkView = this;
    // 21. - 22.
    CreateRawMonitor();
    m_msgBox.Create(this);
    MarkStartupStep("monitor and message box");
    // 23. - 26.
    LoadDspMcuSettings();
    EnsureUsbRegistryKey();
    RefreshPcFilePathKey(0);
    LoadLineSetting();
    // 27. - 28.
    m_rcDrag = rect();
    m_bDragging = 0;
    ModifyStyle(kModalFrameStyle, 0);
    // Settings that could not be stored are said before the first connection is timed, so that
    // the program does not connect behind that box.
    SettingsStored(settings.Close());
    // 29. The first connection follows shortly.
    SetTimer(kFirstConnectTimer, kFirstConnectMs);
}

void CTOLMARView::StoreCurrentDirectory() {
    m_szCurDir = QDir::currentPath();
    g_strCurrentDir = m_szCurDir;
    // The help files lie beside the program, wherever it was started from.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    g_strHelpChinese = programFolder.filePath(QStringLiteral("CH_Help.chm"));
    g_strHelpEnglish = programFolder.filePath(QStringLiteral("EN_Help.chm"));
}

void CTOLMARView::CreateRawMonitor() {
    if (m_pLockDataDlg) return;
    m_pLockDataDlg = std::make_unique<CLockDataDlg>(this);
    m_pLockDataDlg->hide();
    g_pLockDataDlg = m_pLockDataDlg.get();
}
