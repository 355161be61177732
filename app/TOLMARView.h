#pragma once

#include "Artwork.h"
#include "BitButton.h"
#include "ClientSocket.h"
#include "ComBoxBtn.h"
#include "DynamicsOwner.h"
#include "EnTabCtrl.h"
#include "EncryptionDlg.h"
#include "GainDlg.h"
#include "GradientProgressCtrl.h"
#include "InPutDlg.h"
#include "InputNoise.h"
#include "JsonPreset.h"
#include "MachinePresetOwner.h"
#include "MixInPutCom.h"
#include "MsgBox.h"
#include "OutRoute_Dlg.h"
#include "OutputDlg.h"
#include "RouteLinkOwner.h"
#include "Show_Link.h"
#include "ViewPresetServices.h"
#include "Wnd.h"
#include "XPButton.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class CClientSocket;
class CFileDialogST;
class CDisplayDlg;
class CLockDataDlg;
class CSerialPort;
class CKTVCommand;
class CPing_Net_Thread;
class CUsbDiscovery;
class DeviceMonitor;
class CCommLink;
class CKTV_Data;
struct TextPair;
class CNet_Socket;
class CSendData;
class HidPort;
struct LinkTimings;
class CTOLMARDoc;
class CFirmwareUpdate;
class CUpdateLink;
class CUpdateProgress;
class CProgressTarget;
struct FirmwareTimings;

// The program's one main view. It owns what lives as long as the program: the panels, the device
// link and the settings. Its operations are grouped by concern, one source file each:
//   TOLMARView.cpp           construction and destruction
//   TOLMARView_Settings.cpp  the registry settings
//   TOLMARView_Document.cpp  the document, its parameter set and the first update
//   TOLMARView_Controls.cpp  the controls of dialog 101, the hosted panels and strips, painting
//   TOLMARView_Language.cpp  the language of the view's own controls and the window title
//   TOLMARView_Link.cpp      the device link's members, the hold-off and the progress window
//   TOLMARView_Senders.cpp   the command senders and the whole-data transfers
//   TOLMARView_Connect.cpp   USB and network connection, device arrival and removal, link loss
//   TOLMARView_Messages.cpp  the messages and timers of the link and the device's data
//   TOLMARView_Eq.cpp        the output page's requests: command 98 and the EQ frequency reset
//   TOLMARView_Update.cpp    the firmware update: its run, its connections and its dialog
//   TOLMARView_Dynamics.cpp  the dynamics page (command 8803)
//   TOLMARView_Lock.cpp      the data lock: command 1415, the lock check, message 1525
class CTOLMARView : public CWnd<QWidget>,
                    public COutputOwner,
                    public CGainOwner,
                    public CMixerOwner,
                    public CMachinePresetOwner,
                    public CDynamicsOwner,
                    public CInPutOwner,
                    public CRouteLinkOwner,
                    public CInputNoiseOwner {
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
    // The parameter table of the parameter set, modally; no window of the program opens it.
    void ShowParameterTable();
    // The first update, once, after the frame holds the view.
    void OnInitialUpdate();

    const QString& Folder(FolderSlot slot) const { return m_szFolders[slot]; }
    void SetFolder(FolderSlot slot, const QString& folder) { m_szFolders[slot] = folder; }

    // --- Registry settings -------------------------------------------------------------------
    // The update-file path and the language text are the program-wide UpdateFilePath and
    // LanguageName; the update-file folder is the folder slot kUpdateFolder. The loading and
    // saving operations always return 1; the first of their writes in a run that cannot be stored
    // tells the user so, once (SettingsStored).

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
    int SaveLineSetting() override;
    int GetLineSetting() const override;
    void SetLineSetting(int setting) override;
    // Stores one file-dialog folder: kind 1..4 writes the value of folder slot kind - 1 (kind 0
    // and other kinds write nothing). When "PC_File" does not exist it is created with every
    // folder, whatever the kind: a folder read from the settings keeps its value, the others are
    // set to the documents folder. Always 1.
    int RefreshPcFilePathKey(int kind);
    // Fills folder slot kind - 1 (kind 1..4) from "PC_File"; a value that is missing, too long or
    // no existing folder becomes the documents folder and is written back. When "PC_File" does
    // not exist it is created as RefreshPcFilePathKey creates it. Always 1.
    int LoadPcFilePath(int kind);
    // Tells the user once in a run, with the settings file's path, that a settings write could not
    // be stored (`stored` false).
    void SettingsStored(bool stored);
    // The Open (`open`) or Save-As dialog of a file command, started in folder slot `slot` as the
    // registry holds it. Null when the user cancels; after OK with `remember`, the chosen file's
    // folder is stored in the slot and the registry.
    std::unique_ptr<CFileDialogST> RunFileDialog(bool open, FolderSlot slot, QLatin1String ext,
                                                 QLatin1String filter, bool remember);
    // The prompt box of a failed file command, its caption in the language of the text: the text
    // (its %1 the file's `path`, where it names one), then on a line of its own the system's
    // `reason`, where known.
    static void ShowFileError(const TextPair& text, const QString& reason = QString(),
                              const QString& path = QString());
    // The channel-map file commands (TOLMARView_MapFile.cpp), reached by no window: a Save-As or
    // Open dialog in folder slot kChannelMapFolder, then the document's map file. 1 on success;
    // 0 when cancelled or when the file cannot be written or read (after the error box).
    int SaveOutputMapFile();
    int ReadOutputMapFile();
    // Empties the "USB" key of the devices that running copies hold.
    void ClearRememberedUsbDevices();

    // --- Device link (TOLMARView_Link.cpp) ----------------------------------------------------
    // The hold-off after bulk changes: status word 40 := 1 until timer 9999 fires 1500 ms after
    // the last start.
    static constexpr UINT kHoldOffTimer = 9999;
    static constexpr int kHoldOffMs = 1500;
    // Posted by the link's progress target: the progress window's bar moves to wParam.
    static constexpr UINT kMsgTransferPos = WM_USER + 0x7F01;

    // Builds the link anew (reply parser and send queue, TCP socket, HID port, communication
    // thread) on this HID port with these timings; only while no communication thread runs.
    void SetLinkTransports(std::unique_ptr<HidPort> hid, const LinkTimings& timings);
    // The same with the firmware transfer's timings (tests shrink them).
    void SetLinkTransports(std::unique_ptr<HidPort> hid, const LinkTimings& timings,
                           const FirmwareTimings& firmware);
    CKTVCommand& GetKTVCommand();
    CCommLink& GetCommLink();
    CNet_Socket& GetNetSocket();
    HidPort& GetHidPort();
    int IsConnected() const override { return m_bConnected; }
    void SetConnected(int connected) { m_bConnected = connected; }
    int GetSeqCount() const { return m_nSeqCount; }
    void SetSeqCount(int count) { m_nSeqCount = count; }
    // The machine-preset services (file choice, the machine-preset dialog); none means the
    // choice is cancelled and no machine-preset dialog is open.
    void SetMachinePresetServices(CMachinePresetServices* services) { m_pPresets = services; }
    int ChooseWholeMachineFileCmd();
    // The progress window, created hidden with the view's windows; nullptr before.
    void CreateDisplayDlg();
    CDisplayDlg* GetDisplayDlg() const override;
    void StartHoldOff() override;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;

    // --- Connection (TOLMARView_Connect.cpp) -------------------------------------------------
    static constexpr UINT kFirstConnectTimer = 1024; // one shot, 300 ms after the first update
    static constexpr int kFirstConnectMs = 300;
    static constexpr UINT kFactoryResetTimer = 10000;
    static constexpr UINT kMsgFirstConnect = 1180;
    static constexpr UINT kMsgPausePolling = 1181;
    static constexpr UINT kCmdConnect = 1413;  // the connect button
    static constexpr UINT kCmdUsb = 732;       // "USB" of the connect pop-up
    static constexpr UINT kCmdNetwork = 733;   // "Network"/"WIFI"/the address
    static constexpr UINT kCmdUsbFirst = 6600; // USB1..USBn
    static constexpr UINT kCmdUsbLast = 6700;
    // Device-change events.
    static constexpr UINT kDeviceArrival = 0x8000;
    static constexpr UINT kDeviceRemoveComplete = 0x8004;

    CUsbDiscovery& GetUsbDiscovery();
    CPing_Net_Thread& GetReachabilityWatch();
    CClientSocket& GetMirrorSocket();
    // Watches HID devices come and go (OnDeviceChange); 1 when watching.
    int RegisterHidNotification();
    int EnsureUsbRegistryKey();
    int ForgetUsbDevice();
    int FindAndOpenUsbDevice();
    int ConnectUsbDevice(const QString& path);
    int CloseUsbLink();
    int ConnectNetwork();
    int CloseNetworkLink();
    // Closes the link of the current link type (USB, network or serial).
    void CloseLinkOfCurrentType();
    void UpdateLinkIndicator(int connected);
    int GetLinkIndicator() const { return m_nLinkIndicator; }
    // The connect button: disconnects, or offers or opens a connection.
    void OnConnect();
    void OnConnectCommand(UINT id);
    bool OnDeviceChange(UINT event, const QString& path);
    void StartCommThread();
    int StopCommThread(int forget);
    // The first connection (message 1180).
    void OnFirstConnect();
    int DisconnectDevice();
    // Closes the socket, waits 500 ms and connects again; hides the transmission window when
    // connected. Only message 1177 uses it.
    int ReconnectNetworkSocket();
    // Message 1177 (nothing posts it): one network reconnection step of at most three.
    void OnNetworkRetry();
    // Message 1179 (nothing posts it): close the device, find and open one again, and on success
    // start the thread.
    void OnReopenUsbDevice();
    int CloseAfterDeviceLoss();
    // Closes the serial link: the port, the data, the bar and the preset name go back to rest.
    int CloseSerialPort();
    // After every full load of data: the output page, the mixer, the master level, the strips'
    // captions, the play-settings switch and the open advanced settings show the loaded data
    // again, with at most one restore question for all of them; false when the output page's or
    // the mixer's load was refused (the user chose to restore the default data).
    bool RefreshPanelsFromData();
    // The file loaders' step after a load, kept empty: RefreshPanelsFromData, run by the loader
    // or by message 1525, shows the loaded data.
    void RefreshAfterDataLoad() {}
    // Each strip of outputs first..last reads its output's speaker position again.
    void UpdateSpeakerCaptions(int first, int last);

    // --- Data lock (TOLMARView_Lock.cpp) -------------------------------------------------------
    static constexpr UINT kCmdDataLock = 1415;       // the data-lock button (hidden)
    static constexpr UINT kMsgPresetFileRead = 1525; // a preset file was read into the data
    // Command 1415 and message 1525; false for anything else.
    bool OnLockMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Command 1415: marks the command used, then locks (button unchecked) or unlocks.
    void OnDataLockButton();
    // 1 lock with a new password; 0 unlock with the password, or reset the outputs on request.
    void OnLockData(int lock);
    // The unlock dialog's reset: the twelve output records back to their start-up defaults, the
    // data unlocked (the lock password stays), sent unchanged as slot 0 when connected.
    void ResetLockedOutputs();
    // The lock check of received data: a locked output record set is unscrambled in the image,
    // the lock password taken from it and status word 29 set; marker 0x20 clears word 29.
    void ReadLockStateFromImage();
    // Status word 29.
    int GetLockState() const;
    // The page area by the lock state: the lock picture while locked (button 1415 checked), else
    // the mixer or the output page by button 2823.
    void ShowDataPanels(int locked);
    // Message 1525: the lock state the file reader set, every panel refreshed.
    void OnPresetFileRead();

    // --- Messages of the link (TOLMARView_Messages.cpp) --------------------------------------
    // Handles the link's messages and the connect commands; false for any other message.
    bool OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Timers 1024 and 10000; false for any other id.
    bool OnLinkTimer(UINT id);
    void OnDeviceVersion();
    void OnLinkLost();
    void OnDeviceAbnormal();
    void OnUpdateEnd(LPARAM lParam);
    void OnDeviceReachable();
    // The device's data arrived: a read into the current data (slot), the speaker types
    // (all 12 when `all`), the device status.
    void OnSlotRead(int slot);
    void OnSpeakerTypes(int all);
    void OnDeviceStatus();
    // Whether the device status just stored would change what OnDeviceStatus shows: the reply
    // parser posts the status message only then. Any thread.
    static bool DeviceStatusChangesView();
    // --- The output page's requests (TOLMARView_Eq.cpp) ---------------------------------------
    // Posted by QueueCommand98 to the view itself: the device's restored data are read back.
    static constexpr UINT kMsgRestoreReadBack = WM_USER + 0x7F02;
    // Queues system command 98 with the preset slot of the last read-back (nothing while no link
    // is open); once the running load has ended, the view reads the device's data back
    // (kMsgRestoreReadBack), so that the refused values are neither shown nor sent again.
    void QueueCommand98() override;
    // Message kMsgRestoreReadBack: the whole data read from the device as a connection reads it,
    // behind the progress window.
    void ReadBackAfterRestore();
    // The output page's EQ reset: ResetLinkedOutputEqFreqs.
    void RequestOutputEqFreqReset() override;
    // Under the send lock, the bands of the current output and then of each other output of its
    // link group (ascending) go back to the 31 centre frequencies; the page reloads its bands.
    void ResetLinkedOutputEqFreqs();
    // Output n's 31 bands := centre frequency, 0.65 octave, 0 dB flat; when connected its whole
    // record is queued. The caller holds the send lock.
    void ResetOutputEqFreqs(int n);

    // --- Command senders and whole-data transfer (TOLMARView_Senders.cpp) --------------------
    void SendCommand(int code, int argument) override;
    void SetHoldOff(int restore);
    void SendOutputTypes(int n, int mode) override;
    void SendPresetSelect(int slot) override;
    void SetSystemDataPending(int flag) override;
    void SetSourceSetPending(int flag) override;
    void NoOpSetting() {}
    void ShowConnectionFailure();
    void ShowUsbConnectionFailure();
    void RequestSystemData(int full);
    // The system items, the preset names and the current data as one numbered read-back; the
    // caller holds the send lock.
    void RequestDeviceData();
    void RequestSlotChannels(int slot, int flag) override;
    int ReadWholeMachineFromDevice();
    void SendWholeMachine();
    void SendCurrentToSlot(int slot, int fromModel) override;
    void SendOutputChannelLocked(int n) override;
    void SendOutputChannel(int n) override;
    void SendInputChannelMuted(int n) override;
    void SendOutputGeneralMuted(int n);
    void ResetProgressRange();
    int BrowseUpdateFile();

    // --- Machine presets (TOLMARView_MachinePresets.cpp) --------------------------------------
    // Commands 4703 (the picker in call mode), 4704 (store mode) and 720..722 (the manager in
    // mode 0, 1, 2); false for any other command.
    bool OnMachinePresetCommand(UINT id);
    void OnMachinePresetCall();
    void OnMachinePresetSave();
    void RunMachinePresetPicker(int mode);
    void RunMachinePresetManager(int mode);
    QString SaveMachinePreset(int mode, int slot) override;
    int DeleteMachinePreset(const QString& name, int slot) override;
    // The current preset name (bytes 0..15 of the current image, trimmed) on the preset-name
    // button, checked when it is not empty, and in edit 1002.
    void ShowPresetName() override;
    // The connect button's command; the connected flag afterwards.
    int ToggleConnection() override;

    // --- Commands of the two menus and the top bar (TOLMARView_Commands.cpp) ----------------
    // The preset menu's button and entries, the settings menu's entries but the language and the
    // firmware update, and the entries nothing offers (32776, 32777); false for any other command.
    bool OnViewCommand(UINT id);
    void OnPresetMenuButton();
    void OnAdvancedCmd();
    void OnHelpCmd();
    void OnAboutCmd();
    void OnRestoreFactoryCmd();
    void OnBootSourceCmd();
    // The advanced settings dialog while it is open (the panels' refresh reloads it).
    CInputNoise* OpenInputNoise() const { return m_pInputNoise; }

    // --- Preset files (TOLMARView_PresetFiles.cpp) --------------------------------------------
    // The single-preset file read and save and the whole-machine file read; 1 on success.
    // Virtual so that tests can watch the menu run them.
    virtual int ReadPresetFile();
    virtual int SavePresetFile();
    virtual int ReadWholeMachineFile();
    // The file choice of "Save All Presets": a Save-As dialog whose path becomes the pending
    // whole-machine path. 1 when chosen, 0 when cancelled.
    int ChooseWholeMachineFile();
    // Message 1135: the whole machine into the pending whole-machine file, which this consumes;
    // without a pending path nothing is written. 1 when the file was written.
    int SaveWholeMachineFile();
    const QString& PendingWholeMachinePath() const { return m_strWholeMachinePath; }
    // The preset-name display: a file title (its ASCII bytes name the current preset, "Custom"
    // when there are none), the current preset name, or that name with "Custom" in the language.
    // Each but ShowPresetName sets the name-send request.
    void ShowFileTitleAsPresetName(const QString& title);
    void ShowPresetNameOrCustom();
    // Message 1186: the send scan renamed the current preset "Custom".
    void OnParameterChanged();
    // Message 1186; false for any other.
    bool OnPresetFileMessage(UINT msg);
    // After a load: the speaker-type table from all twelve saved types (duplicates cleared and,
    // when any were, types 6 and 7 sent); flag 0 also undoes a left/right link.
    void RestoreSpeakerTypes(int flag);

    // --- Default data (TOLMARView_PresetFiles.cpp) --------------------------------------------
    static constexpr const char* kDefaultDataFileName = "ORVEKT9Z_Default_Data_20210929.kvna";
    static constexpr uint32_t kDefaultDataResource = 1341; // type "JSON"
    // The default data file in the documents folder (the folder is created when missing).
    QString DefaultDataPath();
    // Writes the default data file from the resource, whole or not at all; 1 when written.
    int WriteDefaultDataFile();
    // Timer 10000: the default data file (written first when missing) into the program's data,
    // the panels and, when connected, the device. A file that cannot be written or read is said.
    void LoadDefaultDataFile();

    // --- Firmware update (TOLMARView_Update.cpp) ---------------------------------------------
    static constexpr UINT kCmdFirmwareUpdate = 727; // "Firmware Update" of the settings menu
    static constexpr UINT kCmdLanguage = 729;       // the other language, of the settings menu
    static constexpr UINT kCmdSettingsMenu = 8802;  // the settings button: its pop-up menu
    static constexpr UINT kCmdSystem = 8803;        // the hidden "System" button
    // Command 8803: the dynamics page on the view's parameter set, modally
    // (TOLMARView_Dynamics.cpp).
    int OnSystemButton();
    // Command 727: the firmware update dialog, modally; afterwards no reopen is pending, firmware
    // mode is off and the link's progress goes to the view's windows again.
    int OnFirmwareUpdateCmd();
    // Loads the update file into the update run; on success the view's own bar (1414) takes the
    // range 0..the run's progress estimate. 1 on success.
    int LoadUpdateFile();
    // The update's connections (see CUpdateLink).
    CUpdateLink& GetUpdateLink();
    CFirmwareUpdate& GetFirmwareUpdate();
    CUpdateProgress& GetUpdateProgress();
    CGradientProgressCtrl& ProgressBar() { return m_progress; }

    // --- Controls and panels (TOLMARView_Controls.cpp) ---------------------------------------
    static constexpr int IDD = 101;
    static constexpr int kOutputs = 12;
    // The model name, the main window's title.
    static constexpr const char* kModelName = "ORVEKR9Z";

    // Creates and lays out the children (once, from the first update).
    void CreateControls();
    // Page 0, 1 (the output page) or 2; with hidePrevious 0 the current page stays.
    void ShowPage(int page, int hidePrevious);
    int CurrentPage() const { return m_nCurPage; }
    // The master level of the current source in the gain strip, and the mute button.
    void ShowSourceLevel();
    // The current preset's name on the preset-name button.
    void ShowCurrentPresetName();
    // Clears (flag 0) or moves (flag 1) the latch of the current sound-field group's button.
    void ReleaseSoundFieldButton(int group, int flag);
    // The shut-down clean-up of the window's end: the link and the reachability watch stop, then
    // the heap windows go and this copy's device is free for others. Runs once, and not at all
    // when the close button has done it.
    void OnDestroy();

    // --- The window's own buttons and drag (TOLMARView_Window.cpp) ---------------------------
    static constexpr UINT kCmdMinimize = 2772;
    static constexpr UINT kCmdClose = 2773;
    bool OnWindowCommand(UINT id);
    void OnMinimizeButton();
    // The clean-up, then the main window closes.
    void OnCloseButton();
    bool IsDragging() const { return m_bDragging != 0; }

    // The children, by what they are.
    CGainDlg& GainStrip() { return m_gainStrip; }
    COutputDlg& OutputPage() { return m_outputPage; }
    CInPutDlg& InputPage() { return m_inputPage; }
    CMixInPutCom& Mixer() { return m_mixer; }
    CEncryptionDlg& LockPicture() { return m_lockPicture; }
    COutRoute_Dlg& Strip(int i) { return m_strips[size_t(i)]; }
    // The strips' link-group commands (TOLMARView_JointDebug.cpp).
    int StripLinkMask(int output) const override;
    void SetStripLinkMask(int output, int mask) override;
    void SetStripChannelCheck(int output, int check) override;
    void SyncLinkedRoutePanels(int output, int mask) override;
    // The strips' link buttons: the application's group bookkeeping (none without an application).
    LinkGroupTables* LinkGroupBook() override;
    int FindFreeLinkGroup() override;
    int StripLinkCheck(int output) const override;
    void SelectLinkedOutput(int output) override;
    void RepaintResponseGraph() override;
    const QRect& StripRect(int i) const { return m_rcStrips[size_t(i)]; }
    const QRect& StripArea() const { return m_rcStripArea; }
    CEnTabCtrl& PageContainer() { return m_tabPages; }
    CBitButton& PresetNameButton() { return m_btnPresetName; }
    CComBoxBtn& SourceList() { return m_cmbSource; }
    CXPButton& ConnectButton() { return m_btnConnect; }
    CBitButton& LockButton() { return m_btnLock; }
    CBitButton& PanelToggleButton() { return m_btnPanelToggle; }
    CShow_Link& LinkIndicator() { return m_linkIndicator; }
    CLockDataDlg* GetLockDataDlg() const { return m_pLockDataDlg.get(); }
    CMsgBox& MsgBox() { return m_msgBox; }
    const QFont& FontA() const { return m_fontA; }
    const QFont& FontB() const { return m_fontB; }
    const QRect& DragArea() const { return m_rcDrag; }
    int IsCleanedUp() const { return m_bCleanedUp; }
    int IsThreadAlive() const { return m_bThreadAlive; }
    int IsThreadRunning() const { return m_bThreadRunning; }

    // --- The output page's strips and mixer markers (TOLMARView_Controls.cpp) -----------------
    COutputStrip* OutputStrip(int i) override;
    void MixerChannelLeave(int i) override;
    void MixerChannelEnter(int i) override;
    void InvalidateStripArea() override;
    // The mixer shows and edits the new current output.
    void CurrentOutputChanged(int n) override;

    // --- Gain strip owner ----------------------------------------------------------------------
    void FocusOutputPageField(int id) override;
    void FocusGainStripField() override;
    void FocusView() override;

    // --- Language (TOLMARView_Language.cpp) ----------------------------------------------------
    // toggle non-zero flips the language flag first; then ApplyLanguage and a repaint.
    void SwitchLanguage(int toggle) override;
    // The faces, texts and visibility of the view's own controls in the current language.
    void ApplyLanguage();
    // The main window's title becomes the model name.
    void ApplyWindowTitle();
    // Refills the hidden boot-default-source list 4706 in the current language and selects the
    // stored boot default source (both arguments are ignored).
    void FillBootSourceList(int value, int unused);
    // The pop-up menus of buttons 8801 and 8802 and of the connect button, for the commands.
    QMenu& PresetMenu() { return m_menuPreset; }
    QMenu& SettingsMenu() { return m_menuSettings; }
    QMenu& ConnectionMenu() { return m_menuConnect; }
    CComBoxBtn& BootSourceList() { return m_cmbBootSource; }
    // A change of the system's settings: flags 0x2F (the work area) or 0 give the main window its
    // title again.
    static constexpr UINT kSettingWorkArea = 0x2F;
    void OnSettingChange(UINT flags);

    // --- Left/right link and the output map (TOLMARView_LrLink.cpp) ---------------------------
    static constexpr UINT kCmdPlaySettings = 4700;
    static constexpr UINT kCmdLinkLeftRight = 4701;
    static constexpr UINT kCmdOutputMapReset = 4702;
    // Commands 4700..4702; false for any other message.
    bool OnLrLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnLinkLeftRight();
    void OnOutputMapReset();
    void OnPlaySettingsCmd();
    // The link state again after a load: the table from scratch, the pairs relinked when the
    // stored setting is on.
    void ApplyOutputLinkState();
    void ApplyLinkModeToStrips();
    // The play-settings byte on output 1's strip and on button 4700.
    void UpdateOutput2Switch();
    // The left/right link switched off.
    void UndoLeftRightLink();
    // Direction 0 copies each pair's left output into its right one, 1 the reverse; 1 when any
    // pair was copied.
    int CopyPairedOutputs(int direction);
    // Output b takes output a's EQ; connected, its whole record is queued.
    void CopyOutputEq(int a, int b) override;
    void CopyOutputEqByType(int a, int b) override;
    void QueueOutputGeneral(int n) override;
    CBitButton& LrLinkButton() { return m_btnLrLink; }
    CBitButton& PlaySettingsButton() { return m_btnPlaySettings; }

    // --- Panel messages (TOLMARView_Panels.cpp) ----------------------------------------------
    static constexpr UINT kMsgStripOnOff = 1226;       // output page: (output, on)
    static constexpr UINT kMsgSelectOutput = 1227;     // strip's channel button: (output)
    static constexpr UINT kMsgStripGain = 1230;        // output page: (output, gain word)
    static constexpr UINT kMsgStripPolarity = 1231;    // (output, polarity); nothing posts it
    static constexpr UINT kMsgStripSpeakerType = 1249; // strip's position menu: (output, type)
    static constexpr UINT kMsgDefaultMix = 1250;       // (output, speaker position)
    static constexpr UINT kMsgShowPanel = 9050;        // (0, mixer); nothing posts it
    static constexpr UINT kCmdPanelToggle = 2823;      // output page / mixer
    // The messages and commands of the panels; false for any other.
    bool OnPanelMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnStripOnOff(int n, int on);
    // Makes output n current: its group is marked on the strips, its icon lit, the page and the
    // mixer show it.
    void OnSelectOutput(int n);
    // Output n's gain word := g; the other outputs of its group move by the same amount.
    void OnStripGainChanged(int n, int g);
    void OnStripSpeakerType(int n, int t);
    void OnDefaultMix(int n, int position);
    // Message 9055: the change's input (1..16) routed or not on the strip of its output.
    void OnStripInputRouted(WPARAM change, LPARAM state);
    // Message 9048: the master level of the current source from the gain strip.
    void OnGainStripChanged();
    // Message 1324: the end of the network module's factory default.
    void OnLinkNote(LPARAM result);
    void OnPanelToggle();
    // Shows the lock picture while the data is locked, else the mixer (mixer != 0) or the output
    // page.
    void ShowMainPanel(int ignored, int mixer);
    // The select buttons of the strips of a group share one check; the others show n's gain.
    void SyncLinkedStripButtons(int n, int group) override;
    void DeselectLinkedOutputs(int n);
    void SelectLinkedOutputs(int n);
    // Music input k's bands back to their centre frequencies (the block is sent when connected).
    void ResetInputEqFreqs(int k) override;

    // --- Input source (TOLMARView_Source.cpp) --------------------------------------------------
    // Shows source `code` in the list, the gain strip and the mixer; with store 1 it becomes the
    // current source and is sent.
    void SelectInputSource(int code, int store);
    // Message 1826 of the source lists: 2820 the source, 1310 the boot default source.
    void OnDropListSelect(int listId);
    // Sound-field group buttons 2066..2069 (group 0..3).
    void OnSoundFieldButton(int group);
    // Unused: output i's value of the current sound-field group, and the group's first six.
    void SetSoundFieldValue(int i, int value);
    void ReadSoundFieldValues();
    static int CurrentSourceCode();

private:
    struct LinkParts;
    // Out of line, so that the view's other sources need not know the link's types.
    struct LinkDeleter {
        void operator()(LinkParts* link) const;
    };
    struct UpdateParts;
    struct UpdateDeleter {
        void operator()(UpdateParts* update) const;
    };
    // Builds the update run, the transfer steps and the update connections on the current link.
    void CreateUpdateParts(const FirmwareTimings& timings);
    // Where the link's transfer positions reach the view (its progress window).
    CProgressTarget& GetLinkProgressTarget();
    struct DisplayDeleter {
        void operator()(CDisplayDlg* display) const;
    };
    // Builds the link on the system's HID devices with the working timings (construction).
    void CreateLink();
    // Stops the communication thread, then deletes the link and the progress window.
    void DestroyLink();
    // How the last record of a bulk sequence is marked: its reply ends a read-back or a write.
    // The numbered forms give it the next number; the others the counter's value, unadvanced.
    enum class LastMark { None, Read, ReadNumbered, Send, SendNumbered };
    using RecordFrame = std::function<std::unique_ptr<CSendData>(int dataClass, int channel)>;
    void Queue(std::unique_ptr<CSendData> message);
    void QueueNumbered(std::unique_ptr<CSendData> message);
    void QueueLast(std::unique_ptr<CSendData> message, LastMark mark);
    // The transfer marker (system item 97): start 1 or end 0 of a slot's records.
    void QueueMarker(int start, int slot);
    // System items written from the blocks, unnumbered.
    void QueueItems(std::initializer_list<int> items);
    // The 4 music-input records, then the 12 output records, numbered; the last one marked.
    void QueueRecords(const RecordFrame& frame, LastMark mark);
    // The bulk transfers' range 0..upper at position 0: the progress window's bar alone, or that
    // and the view's own bar 1414.
    void SetWindowBarRange(int upper);
    void SetTransferRange(int upper);
    void ShowTransmission(int owner);
    // The bulk transfers a lost link can cut short, as its box names them: a store into a machine
    // preset, Load All Presets, the read of Save All Presets, a read-back into the current data;
    // Other for the rest.
    enum class Transfer { Other, Store, LoadAll, SaveAll, ReadBack };
    // A bulk transfer of the kind starts: g_bTransfer is set until its end or the link's close.
    void BeginTransfer(Transfer kind);
    // The last bulk transfer begun has ended (message 1174): a store that ended stands.
    void EndTransfer();
    // A store into a machine preset that did not finish: the slot's name, the current name and
    // number go back to what they were, and the open picker or manager shows them.
    void UndoStore();
    // A lost link cut the transfer short: a store is undone; the box says which transfer did not
    // finish, or is the connection-failure box when no transfer of the kinds it names ran.
    void ReportCutTransfer(Transfer cut);

    void ResetAfterClose();
    // A firmware update has failed: the box, and the same text in the update dialog's tip.
    void ReportUpdateFailed();
    // Both preset-name displays (button 2770 and edit 1002) empty.
    void BlankPresetName();
    void ConnectUsbSteps();

    // The controls of dialog 101 and the windows the view builds (TOLMARView_Controls.cpp).
    void CreateFonts();
    void SetLanguageFaces();
    void CreatePages();
    void LoadOutputsFromImage();
    void CreateGainStrip();
    void CreateStrips();
    void CreateMenus();
    // Pops `menu` up two pixels below the view's button `buttonId`; the choice comes back as a
    // command of the view.
    void PopUpBelowButton(QMenu& menu, int buttonId);
    void ApplyMenuTexts(int language);
    // Step of the language switch: the output strips' backgrounds, link pictures and captions.
    void ApplyStripLanguage(int language);
    void WatchWorkArea();
    static int BootDefaultSource();
    // The view's own skin button of a control id (not one of a hosted page's), or null.
    CBitButton* SkinButton(int id);
    // The first update's registry, folder and window steps (TOLMARView_Document.cpp).
    void StoreCurrentDirectory();
    void CreateRawMonitor();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The keys that the focused control and its page let through: Enter and Escape take the focus
    // to the view (a field commits its value, no button reacts); Tab on the output page goes to
    // its first band field, and on the other pages moves nothing (TOLMARView_Keys.cpp).
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A press on the view's own background drags the main window (it has no caption).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // --- Members, in construction order; destruction runs in the reverse order ----------------
    CComBoxBtn m_cmbBootSource;                      // 4706, boot default source (hidden, disabled)
    CBitButton m_btnSaveMachinePreset;               // 4704
    CBitButton m_btnLoadMachinePreset;               // 4703
    CBitButton m_btnLock;                            // 1415, data lock (hidden)
    CBitButton m_btnPanelSwitch;                     // 2819, output page / mixer (hidden, disabled)
    CShow_Link m_linkIndicator;                      // 2776
    CBitButton m_btnMinimize;                        // 2772
    CBitButton m_btnClose;                           // 2773
    CBitButton m_btnPresetName;                      // 2770 (hidden, disabled)
    std::array<CBitButton, 3> m_btnPages;            // 2561, 2562, 2563
    std::array<CXPButton, 4> m_btnSoundField;        // 2069, 2068, 2067, 2066 (hidden)
    QLineEdit m_editStatus;                          // 1002 (hidden)
    CXPButton m_btnPresetMenu;                       // 8801
    CXPButton m_btnMenu8803;                         // 8803 (hidden)
    CXPButton m_btnMenu8804;                         // 8804 (hidden)
    CXPButton m_btnSettingsMenu;                     // 8802
    CXPButton m_btnConnect;                          // 1413
    CGradientProgressCtrl m_progress;                // 1414 (hidden)
    CEnTabCtrl m_tabPages;                           // 1368, the page container
    CComBoxBtn m_cmbSource;                          // 4705, the input source
    CLanguageFaces m_bmpBack;                        // 285 Chinese, 284 English
    QMenu m_menuPreset;                              // 112
    QMenu m_menuSettings;                            // 113
    QMenu m_menuConnect;                             // 114
    std::array<QRect, kOutputs> m_rcStrips;          // where the output strips sit
    std::unique_ptr<LinkParts, LinkDeleter> m_pLink; // parser and queue, TCP link, mirror socket
    std::unique_ptr<UpdateParts, UpdateDeleter> m_pUpdate; // goes before the link it uses
    std::unique_ptr<DeviceMonitor> m_pDeviceMonitor;
    int m_nLinkIndicator = 0;
    int m_nNetRetry = 0;                          // attempts of message 1177
    std::unique_ptr<CSerialPort> m_pSerialPort;   // bound to the link's reply parser
    CInPutDlg m_inputPage;                        // never gets a window
    COutputDlg m_outputPage;                      // 136, in the page container
    CEncryptionDlg m_lockPicture;                 // 1134, in the page container
    CMixInPutCom m_mixer;                         // 965, in the page container
    CGainDlg m_gainStrip;                         // 737
    std::array<COutRoute_Dlg, kOutputs> m_strips; // 110 each
    QRect m_rcStripArea;
    QFont m_fontA;           // "Arial" 20, weight 400
    QFont m_fontB;           // "Arial" 20, weight 500
    QString m_strUpdateText; // working data of a firmware update run
    QByteArray m_updateDspImage;
    QByteArray m_updateMcuImage;
    CJsonPreset m_jsonPreset;
    CBitButton m_btnPanelToggle;  // 2823
    CBitButton m_btnOutputMap;    // 4702
    CBitButton m_btnLrLink;       // 4701
    CBitButton m_btnPlaySettings; // 4700
    CMsgBox m_msgBox; // the hidden self-closing window; its window is created at the first update
    QRect m_rcDrag;
    QPoint m_ptDragOrigin;
    QString m_strDefaultDataPath;

    // The windows the view makes on the heap at its first update (its children).
    std::unique_ptr<CLockDataDlg> m_pLockDataDlg;
    std::unique_ptr<CDisplayDlg, DisplayDeleter> m_pDisplayDlg;

    int m_bCleanedUp = 0;
    CTOLMARDoc* m_pDocument = nullptr;
    CKTV_Data* m_pData = nullptr;
    int m_bConnected = 0;
    int m_nSeqCount = 0;
    bool m_bRestoreReadPending = false;    // kMsgRestoreReadBack posted and not yet handled
    Transfer m_transfer = Transfer::Other; // the last bulk transfer begun
    int m_bLockToggle = 0;
    int m_bThreadAlive = 0;
    int m_bThreadRunning = 1;
    int m_bDragging = 0;
    uint8_t m_bySavedSystemByte = 0; // byte 6 of system_data while the hold-off write runs
    int m_nGainDelta = 0;            // gain difference applied to a link group
    int m_nSavedOn = 0;              // an input's or output's on value while it is resent muted
    std::array<int, 6> m_nSoundFieldValues{}; // scratch of the sound-field table routines
    int m_nCurPage = 1;                       // the output page at start
    QString m_szCurDir;
    std::array<QString, kFolderCount> m_szFolders;
    std::array<bool, kFolderCount> m_bFolderRead{}; // the slot's folder was read from the settings
    bool m_bSettingsFailureSaid = false;            // SettingsStored told the user
    CViewPresetServices m_ownPresets{*this};        // installed at construction
    CMachinePresetServices* m_pPresets = nullptr;
    QString m_strWholeMachinePath;        // the pending whole-machine path
    CInputNoise* m_pInputNoise = nullptr; // the advanced settings dialog while it runs
    bool m_bControlsCreated = false;
    std::unique_ptr<CWindowTarget> m_viewTarget; // where the link's messages reach the view
};
