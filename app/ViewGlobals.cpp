/*
 * Defines the program-wide view pointers and strings declared in ViewGlobals.h; each pointer
 * starts null and each string empty.
 */
#include "ViewGlobals.h"

CTOLMARView* g_pMainView = nullptr;
CTOLMARView* g_pLinkView = nullptr;
CKTVCommand* g_pKTVCommand = nullptr;
CLockDataDlg* g_pLockDataDlg = nullptr;
CDisplayDlg* g_pDisplayDlg = nullptr;
CGradientProgressCtrl* g_pDisplayProgress = nullptr;
QString g_strCurrentDir;
QString g_strHelpChinese;
QString g_strHelpEnglish;
QString g_strTypedPassword;
