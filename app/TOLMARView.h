#pragma once

#include "MsgBox.h"

#include <QString>
#include <QWidget>
#include <array>

class CKTV_Data;
class CTOLMARDoc;

// The program's one main view. It owns what lives as long as the program: the panels, the device
// link and the settings. Its operations are grouped by concern, one source file each:
//   TOLMARView.cpp           construction and destruction
//   TOLMARView_Settings.cpp  the registry settings
//   TOLMARView_Document.cpp  the document, its parameter set and the first update
class CTOLMARView : public QWidget {
public:
    // The folder slots of the file dialogs, in the order of m_szFolders. The registry operations
    // name a slot by its kind, slot + 1.
    enum FolderSlot {
        kPresetFolder,       // single-preset files ("File_Path")
        kWholeMachineFolder, // whole-machine files ("AllFile_Path")
        kChannelMapFolder,   // channel-map files ("Map_Path")
        kUpdateFolder,       // firmware-update files ("Hex", also "DspMcu" "Path")
        kFolderCount
    };

    explicit CTOLMARView(QWidget* parent = nullptr);
    ~CTOLMARView() override;

    // --- Document ----------------------------------------------------------------------------
    // The document template gives the view its document before the first update.
    void SetDocument(CTOLMARDoc* document) { m_pDocument = document; }
    CTOLMARDoc* GetDocument() const { return m_pDocument; }
    // Points the data pointer at the document's parameter set.
    void AttachDocumentData();
    // The parameter set; valid from the first update until the document ends.
    CKTV_Data* GetData() const { return m_pData; }
    // The first update, once, after the frame holds the view.
    void OnInitialUpdate();

    const QString& Folder(FolderSlot slot) const { return m_szFolders[slot]; }
    void SetFolder(FolderSlot slot, const QString& folder) { m_szFolders[slot] = folder; }

    // --- Registry settings -------------------------------------------------------------------
    // The update-file path and the language text are the program-wide UpdateFilePath and
    // LanguageName; the update-file folder is the folder slot kUpdateFolder. The loading and
    // saving operations always return 1.

    // Reads "Name", "Path" and "Language"; creates the "DspMcu" key with the current values when
    // it does not exist. A value that is missing or too long falls back to its default (empty
    // path, empty language, the documents folder), as does a "Path" that is no existing folder.
    int LoadDspMcuSettings();
    // Writes the three "DspMcu" values when the key exists; never creates it.
    int SaveDspMcuSettings();
    // The language of the first update: an empty language text takes the language flag's name and
    // is saved; otherwise the flag follows the text ("Chinese" 1, anything else 0).
    void ResolveStartLanguage();
    // 0 when the path names an existing folder, else 1.
    static int IsNotFolder(const QString& path);
    // Reads the line setting, or creates "Line_Set" with the current one. A value that is no
    // number 0 or 1 gives the default 1.
    int LoadLineSetting();
    // Writes the line setting when "Line_Set" exists.
    int SaveLineSetting();
    // Stores one file-dialog folder: kind 1..4 writes the value of folder slot kind - 1 (kind 0
    // and other kinds write nothing). When "PC_File" does not exist it is created with every
    // folder set to the documents folder, whatever the kind. Always 1.
    int RefreshPcFilePathKey(int kind);
    // Empties the "USB" key of the devices that running copies hold.
    void ClearRememberedUsbDevices();

private:
    CTOLMARDoc* m_pDocument = nullptr;
    CKTV_Data* m_pData = nullptr;
    std::array<QString, kFolderCount> m_szFolders;
    CMsgBox m_msgBox; // the hidden self-closing window; its window is created at the first update
};
