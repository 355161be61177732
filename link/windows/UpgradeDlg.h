#pragma once

#include "Dialog.h"
#include "UpData_Thread.h"
#include "UpdateProgress.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CButtonRadio;
class CFirmwareUpdate;
class CGradientProgressCtrl;
class CSxGroupBox;
class CTransparentStatic;
class CUpdateLink;

// Status word 14: the update timer retries opening the link.
inline constexpr int kStatusReopenPending = 14;

// What the update dialog needs of the main view besides its update connections and update run.
class CUpgradeViewOps {
public:
    virtual ~CUpgradeViewOps() = default;
    // Lists the attached devices (the view keeps them as its device list).
    virtual QStringList EnumerateHidDevices() = 0;
    // The WiFi device answered the reachability watch.
    virtual bool IsReachable() const = 0;
    // The open-file dialog for the update file; on OK it sets the update file path.
    virtual void BrowseUpdateFile() = 0;
    // Loads the update file named by the update file path into the run; 1 on success. The main
    // view also sets its own bar from the loaded run.
    virtual int LoadUpdateFile(CFirmwareUpdate& update);
};

// The firmware update dialog (270, "Device Firmware Update"): the update file, the Update and Quit
// buttons, the tip line and the bar that the transfer moves. Update picks the link (a USB device
// or the WiFi device, by a pop-up menu when there is a choice), loads the file and opens the link
// in firmware mode; when the link cannot be opened at once, its timer thread retries. Quit asks
// before it ends a running update.
//
// The dialog shows the update's tip and bar (it is the CUpdateDisplay of the update progress
// while it is open); the link's threads call it, and it posts to itself, so that only the
// user-interface thread touches its controls.
class CUpgradeDlg : public CDialog, public CUpdateDisplay {
public:
    enum ControlId : int {
        IDD = 270,
        IDC_EDIT_FILE = 1882,
        IDC_BROWSE = 1883,
        IDC_TIP = 1886,
        IDC_PROGRESS = 1414,
        IDC_UPDATE = 1881,
        IDC_QUIT = 1891,
        IDC_GROUP_FILE = 1889,
        IDC_GROUP_LINK = 1890,
        IDC_LABEL_FILE = 1878,
        IDC_LABEL_TOOL = 1887,
        IDC_RADIO_USB = 1798,
        IDC_RADIO_WIFI = 1880,
        IDC_RADIO_COM = 1888,
        IDC_COMBO_COM = 1898,
    };
    // The link-choice menu (114) and the pop-up of several devices.
    enum MenuId : int { ID_MENU_USB = 732, ID_MENU_NETWORK = 733, ID_MENU_DEVICE_FIRST = 6600 };
    static constexpr int kMaxDeviceItems = 101; // ids 6600..6700
    // Messages the dialog posts to itself.
    static constexpr UINT kMsgShowTip = WM_USER + 0x300;
    static constexpr UINT kMsgShowBar = WM_USER + 0x301;

    // One entry of a pop-up menu: command id and text.
    using MenuItems = std::vector<std::pair<int, QString>>;
    // Shows a pop-up menu at the point (screen coordinates) and returns the chosen command, 0
    // for none. The default runs a QMenu; tests install a chooser.
    using PopupChooser = std::function<int(const MenuItems& items, const QPoint& at)>;
    static void SetPopupChooser(PopupChooser chooser);

    CUpgradeDlg(CUpdateLink& link, CFirmwareUpdate& update, CUpdateProgress& progress,
                CUpgradeViewOps& view, QWidget* parent = nullptr);
    ~CUpgradeDlg() override;

    // The view's firmware command: the dialog without a parent, run modally; afterwards no
    // reopen is pending, firmware mode is off and nothing shows the update's tip and bar.
    static int OpenUpgradeDialog(CUpdateLink& link, CFirmwareUpdate& update,
                                 CUpdateProgress& progress, CUpgradeViewOps& view);

    // CUpdateDisplay: any thread.
    void ShowTip(const QString& text) override;
    void ShowBar(int pos, int upper) override;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The handlers, by their commands.
    void OnUpdateButton();
    void OnBrowseFile();
    void OnQuit();
    void OnPopupCommand(int id);
    void StartUsbUpdate(const QString& path);
    void StartNetworkUpdate();
    void OnReopenResult(LPARAM result);

    // The serial port name last chosen in the (hidden) port list.
    QString GetSerialPortName() const { return m_strSerialPort; }
    CUpData_Thread* GetTimerThread() const { return m_pThread.get(); }
    // The devices listed by the last Update.
    const QStringList& DeviceList() const { return m_devices; }

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void reject() override;

private:
    void FillSerialPortList();
    void SetTexts();
    int Popup(const MenuItems& items);
    QString FilePath() const;
    // The update file path := the edit's text, loaded into the run (the file's error box when it
    // cannot be used); true when loaded.
    bool LoadFile();

    CUpdateLink& m_link;
    CFirmwareUpdate& m_update;
    CUpdateProgress& m_progress;
    CUpgradeViewOps& m_view;

    CTransparentStatic* m_pTip;
    CGradientProgressCtrl* m_pProgress;
    CSxGroupBox* m_pGroupFile;
    CSxGroupBox* m_pGroupLink;
    CTransparentStatic* m_pLabelFile;
    CTransparentStatic* m_pLabelTool;
    CButtonRadio* m_pRadios[3];

    QString m_strSerialPort;
    QStringList m_devices;
    CWindowTarget m_self{this};
    std::unique_ptr<CUpData_Thread> m_pThread;
    int m_nOpenResult = 0; // the link-open result of the last start

    std::mutex m_tipLock;
    QString m_strTip; // the last tip handed in, shown by kMsgShowTip
};
