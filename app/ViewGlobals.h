#pragma once

#include <QString>

class CDisplayDlg;
class CGradientProgressCtrl;
class CKTVCommand;
class CLockDataDlg;
class CTOLMARView;

// Program-wide values the main view sets at its first update and clears when it goes.
extern CTOLMARView* g_pMainView;                  // the main view
extern CTOLMARView* g_pLinkView;                  // the same view, as the link code reaches it
extern CKTVCommand* g_pKTVCommand;                // the reply parser (the serial link feeds it)
extern CLockDataDlg* g_pLockDataDlg;              // the raw data monitor window
extern CDisplayDlg* g_pDisplayDlg;                // the "Data transmission" window
extern CGradientProgressCtrl* g_pDisplayProgress; // that window's progress bar
extern QString g_strCurrentDir;                   // the program's folder at the first update
extern QString g_strHelpChinese;                  // the help files, Chinese and English
extern QString g_strHelpEnglish;
extern QString g_strTypedPassword; // the last entry of the unlock dialog
