/*
 * Routes the view's command ids to their handlers: the preset menu and its file entries, the
 * advanced, help and about dialogs, factory reset and the boot-source dialog. OnViewCommand
 * returns true for every id it knows, including the player-volume id, which runs nothing, and
 * false for any other id.
 */
#include "TOLMARView.h"

#include "AfxMessageBox.h"
#include "CVersionDlg.h"
#include "DefSourceDlg.h"
#include "FactoryResetDlg.h"
#include "FirmwareTexts.h"
#include "HelpFile.h"
#include "InputNoise.h"
#include "LinkState.h"
#include "MessageBox.h"
#include "Texts.h"
#include "ViewGlobals.h"

#include <QAction>

// The commands of the preset menu (button 8801), the settings menu's dialogs, help and factory
// reset and the entries nothing offers.

namespace {

// The ids checked by OnViewCommand; 8801 is also the id of the button that the preset menu drops
// below.
enum ViewCommand : UINT {
    kCmdPresetMenu = 8801,
    kCmdLoadPresetFile = 723,
    kCmdLoadAllPresets = 724,
    kCmdSavePresetFile = 725,
    kCmdSaveAllPresets = 726,
    kCmdAdvanced = 728,
    kCmdHelp = 730,
    kCmdAbout = 731,
    kCmdRestoreFactory = 32775,
    kCmdPlayerVolume = 32776,
    kCmdBootSource = 32777,
};

constexpr int kFactoryResetDelayMs = 1000;
constexpr UINT kHelpBoxType = 6; // a single "Quit" button

constexpr TextPair TextResetNoConnection{u"没有连接可以打开", u"No connection can be opened"};
constexpr TextPair TextNoHelpFile{u"没有发现帮助文件!", u"Not find help file!"};
constexpr TextPair TextHelpCaption{u"帮助", u"Help"};

} // namespace

bool CTOLMARView::OnViewCommand(UINT id) {
    switch (id) {
    case kCmdPresetMenu:
        OnPresetMenuButton();
        return true;
    case kCmdLoadPresetFile:
        ReadPresetFile();
        return true;
    case kCmdSavePresetFile:
        SavePresetFile();
        return true;
    case kCmdLoadAllPresets:
        ReadWholeMachineFile();
        return true;
    case kCmdSaveAllPresets:
        // The file is written when the last block of the read-back arrives.
        ReadWholeMachineFromDevice();
        return true;
    case kCmdAdvanced:
        OnAdvancedCmd();
        return true;
    case kCmdHelp:
        OnHelpCmd();
        return true;
    case kCmdAbout:
        OnAboutCmd();
        return true;
    case kCmdRestoreFactory:
        OnRestoreFactoryCmd();
        return true;
    case kCmdPlayerVolume:
        return true;
    case kCmdBootSource:
        OnBootSourceCmd();
        return true;
    default:
        return false;
    }
}

void CTOLMARView::OnPresetMenuButton() {
    // Entries 0..2 always; the whole-machine entries (3 and 4) need a device.
    const QList<QAction*> entries = m_menuPreset.actions();
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setEnabled(i < 3 || m_bConnected);
    PopUpBelowButton(m_menuPreset, kCmdPresetMenu);
}

void CTOLMARView::OnAdvancedCmd() {
    CInputNoise dialog(this);
    dialog.SetOwner(this);
    dialog.SetData(m_pData);
    // m_pInputNoise points at this stack dialog only while DoModal runs and is cleared when it
    // returns, so the pointer never outlives the dialog.
    m_pInputNoise = &dialog;
    dialog.DoModal();
    m_pInputNoise = nullptr;
}

void CTOLMARView::OnHelpCmd() {
    // Language 1 picks the Chinese help file; any other language value picks the English one.
    const bool chinese = g_nLanguage.load() == 1;
    if (OpenHelpFile(chinese ? g_strHelpChinese : g_strHelpEnglish)) return;
    // Reached only when OpenHelpFile reports failure.
    CMessageBox box(TextNoHelpFile.Text(), kHelpBoxType, TextHelpCaption.Text(), 0);
    box.Run();
}

void CTOLMARView::OnAboutCmd() {
    CVersionDlg dialog(this);
    dialog.DoModal();
}

void CTOLMARView::OnRestoreFactoryCmd() {
    CFactoryResetDlg dialog(this);
    // Any answer but OK leaves everything as it was: no timer and no message.
    if (dialog.DoModal() != IDOK) return;
    // The timer loads the default data whether or not a device takes them.
    SetTimer(kFactoryResetTimer, kFactoryResetDelayMs);
    // The timer is already set, so the prompt appears alongside the reset and does not stop it.
    if (!m_bConnected) AfxMessageBox(TextResetNoConnection.Text(), MB_OK, kBoxPromptTimed);
}

void CTOLMARView::OnBootSourceCmd() {
    CDefSourceDlg dialog(this);
    dialog.SetOwner(this);
    dialog.DoModal();
}
