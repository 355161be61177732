// The view's commands: the preset menu's greying, place and entries, help without a help file,
// the about box, the factory reset, the boot default source, the play-settings button and the
// advanced settings dialog with a read-back while it is open.

#include "AppTestSupport.h"
#include "CVersionDlg.h"
#include "DefSourceDlg.h"
#include "FactoryResetDlg.h"
#include "FirmwareTexts.h"
#include "HelpFile.h"
#include "InputNoise.h"
#include "KTVCommand.h"
#include "MachinePresetServices.h"
#include "MessageBox.h"
#include "MessageBoxSeam.h"
#include "ModalSeam.h"
#include "Net_Socket.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "ProgramDlg.h"
#include "SendData.h"
#include "SkinCommon.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"
#include "ViewGlobals.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <map>

namespace {

// The view with its preset-file operations counted instead of run.
class CommandCountingView : public CTOLMARView {
public:
    // Each override counts one run under the menu id of its entry and returns 0 without touching a
    // file; the preset-menu test compares these counts.
    int ReadPresetFile() override { return ++runs[723], 0; }
    int SavePresetFile() override { return ++runs[725], 0; }
    int ReadWholeMachineFile() override { return ++runs[724], 0; }
    std::map<UINT, int> runs;
};

// The whole-machine file choice of "Save All Presets", cancelled.
class CountingPresetServices : public CMachinePresetServices {
public:
    // Counts the file choice and returns 0, as for a cancelled choice.
    int ChooseWholeMachineFileCmd() override { return ++choices, 0; }
    QWidget* MachinePresetDialog() override { return nullptr; }
    int choices = 0;
};

// Searches direct children only and returns null when no child carries the id, so a missing
// control fails the caller's ASSERT_NE.
QWidget* CommandViewItem(const QWidget& view, int id) {
    for (QWidget* child : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

// The command goes in synchronously, with the id in the low word and notification code 0;
// processing events then runs whatever the command posted before the caller checks.
void RunViewCommand(CTOLMARView& view, UINT id) {
    ::SendMessage(&view, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    QCoreApplication::processEvents();
}

} // namespace

class ViewCommandsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        InitAllData();
        g_strDeviceIp.Set(QStringLiteral("127.0.0.1"));
        m_doc = std::make_unique<CTOLMARDoc>();
        m_view = std::make_unique<CommandCountingView>();
        m_view->SetDocument(m_doc.get());
        m_view->resize(1278, 732);
        m_view->show();
        // Initialises the view, then stops the first-connect timer, whose expiry would start a
        // connection in the middle of a test.
        m_view->OnInitialUpdate();
        m_view->KillTimer(CTOLMARView::kFirstConnectTimer);
    }
    void TearDown() override {
        // Empties the queue and drops the link before the view goes, and destroys the view before
        // the document it was given.
        m_view->GetKTVCommand().ClearQueue();
        m_view->SetConnected(0);
        m_view.reset();
        m_doc.reset();
        ResetDeviceAddress();
        SettingsTest::TearDown();
    }
    // The frames queued for the device, taken off the queue.
    std::vector<std::vector<uint8_t>> TakeQueued() {
        // Copies each queued frame's bytes from the head and pops it, so the result keeps queue
        // order and a second call finds nothing.
        std::vector<std::vector<uint8_t>> frames;
        CKTVCommand& link = m_view->GetKTVCommand();
        while (CSendData* head = link.GetQueueHead()) {
            frames.emplace_back(head->GetData(), head->GetData() + head->GetLength());
            link.PopHead();
        }
        return frames;
    }
    std::unique_ptr<CTOLMARDoc> m_doc;
    std::unique_ptr<CommandCountingView> m_view;
};

TEST_F(ViewCommandsTest, PresetMenuGreysTheWholeMachineEntriesWithoutADeviceAndRunsEachEntryOnce) {
    CommandCountingView& view = *m_view;
    CountingPresetServices services;
    view.SetMachinePresetServices(&services);
    std::map<UINT, bool> enabled;
    QPoint where;
    UINT choice = 0;
    // Records the enabled state of every non-separator entry, keyed by its command id, and where
    // the menu opened, then answers with choice; 0 picks no entry.
    ScopedPopupMenuAnswerer answer([&](QMenu& menu, const QPoint& point) -> UINT {
        for (const QAction* action : menu.actions())
            if (!action->isSeparator()) enabled[action->data().toUInt()] = action->isEnabled();
        where = point;
        return choice;
    });
    QWidget* button = CommandViewItem(view, 8801);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    // Without a device only 723 and 725 are offered; 724 and 726 are greyed.
    EXPECT_EQ(enabled,
              (std::map<UINT, bool>{{723, true}, {725, true}, {724, false}, {726, false}}));
    // The menu opens 2 pixels below the button's bottom-left corner.
    EXPECT_EQ(where, button->mapToGlobal(QPoint(0, button->height() + 2)));

    view.SetConnected(1);
    // Once connected, all four entries are enabled, and each is picked once in turn.
    for (UINT id : {723u, 725u, 724u, 726u}) {
        choice = id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        EXPECT_EQ(enabled, (std::map<UINT, bool>{{723, 1}, {725, 1}, {724, 1}, {726, 1}}));
    }
    // 726 never shows up here: it runs through the preset services rather than the view's
    // overrides.
    EXPECT_EQ(view.runs, (std::map<UINT, int>{{723, 1}, {724, 1}, {725, 1}}));
    EXPECT_EQ(services.choices, 1) << "Save All Presets asks for its file once";
    // The services object is local to this test, so the view must not keep a pointer to it.
    view.SetMachinePresetServices(nullptr);
}

// The commands no menu offers still run through the view: 720..722 open the machine-preset
// manager in their mode, 32776 is the view's and does nothing.
TEST_F(ViewCommandsTest, TheCommandsNoMenuOffersRunThroughTheView) {
    CommandCountingView& view = *m_view;
    view.SetConnected(1);
    std::vector<int> modes;
    ScopedModalAnswerer seam([&](const ModalRequest& r) {
        auto* manager = dynamic_cast<CProgramDlg*>(r.dialog);
        EXPECT_NE(manager, nullptr) << r.text.toStdString();
        if (manager) {
            modes.push_back(manager->GetMode());
            // While the manager is open the global points at it; after it closes it is null again.
            EXPECT_EQ(g_pMachinePresetDlg, manager);
        }
        return IDCANCEL;
    });
    for (UINT id : {720u, 721u, 722u})
        RunViewCommand(view, id);
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g_pMachinePresetDlg, nullptr);
    // 32776 is accepted by the view but opens no dialog: the answerer still saw only the three
    // managers.
    EXPECT_TRUE(view.OnViewCommand(32776));
    RunViewCommand(view, 32776);
    EXPECT_EQ(seam.Requests().size(), 3u);
    // None of these commands queues a frame or runs a preset file operation.
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_TRUE(view.runs.empty());
}

TEST_F(ViewCommandsTest, HelpWithoutItsFileShowsTheOneButtonBoxAndAboutOpensTheVersionDialog) {
    QStringList opened;
    // The opener refuses every path, so help always meets a missing file.
    ScopedHelpFileOpener opener([&](const QString& path) {
        opened << path;
        return false;
    });
    // Chinese first, then English: each language tries its own help path, in that order, and shows
    // one box.
    for (int language : {1, 0}) {
        LanguageGuard guard(language);
        MessageBoxSeam seam([](CMessageBox&) { return IDCANCEL; });
        RunViewCommand(*m_view, 730);
        ASSERT_EQ(seam.seen.size(), 1u);
        EXPECT_EQ(seam.seen[0].text,
                  QString::fromUtf8(language ? "没有发现帮助文件!" : "Not find help file!"));
        EXPECT_EQ(seam.seen[0].title, QString::fromUtf8(language ? "帮助" : "Help"));
        EXPECT_EQ(seam.seen[0].type, 6u);
        EXPECT_EQ(seam.seen[0].code, 0);
    }
    EXPECT_EQ(opened, (QStringList{g_strHelpChinese, g_strHelpEnglish}));

    int versions = 0;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        // Counts only the version dialogs among the modals that 731 opens.
        versions += dynamic_cast<CVersionDlg*>(request.dialog) != nullptr;
        return IDOK;
    });
    RunViewCommand(*m_view, 731);
    EXPECT_EQ(versions, 1);
}

TEST_F(ViewCommandsTest, FactoryResetStartsItsTimerOnlyWhenConfirmed) {
    struct ResetCase {
        int answer;
        int connected;
        bool timer;
        int boxes;
    };
    // Cancel starts nothing. OK without a link starts the timer and shows the timed "no
    // connection" box. OK with a link starts the timer with no box. No case queues a frame.
    for (const ResetCase& c : {ResetCase{IDCANCEL, 0, false, 0}, ResetCase{IDOK, 0, true, 1},
                               ResetCase{IDOK, 1, true, 0}}) {
        m_view->SetConnected(c.connected);
        // Each case starts with the timer stopped, so a timer left running by the previous case
        // cannot pass for this one.
        m_view->KillTimer(CTOLMARView::kFactoryResetTimer);
        std::vector<ModalRequest> boxes;
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            if (request.IsMessageBox()) boxes.push_back(request);
            // Only the reset dialog gets the case's answer; any other modal, such as the box, is
            // answered IDOK.
            return dynamic_cast<CFactoryResetDlg*>(request.dialog) ? c.answer : IDOK;
        });
        RunViewCommand(*m_view, 32775);
        SCOPED_TRACE(testing::Message() << c.answer << " connected " << c.connected);
        EXPECT_EQ(m_view->IsTimerRunning(CTOLMARView::kFactoryResetTimer), c.timer);
        ASSERT_EQ(int(boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0].text, QStringLiteral("No connection can be opened"));
            EXPECT_EQ(boxes[0].helpId, kBoxPromptTimed);
        }
        EXPECT_TRUE(TakeQueued().empty());
    }
    // Stops the timer the last case started, so it cannot fire after the test.
    m_view->KillTimer(CTOLMARView::kFactoryResetTimer);
}

TEST_F(ViewCommandsTest, BootSourceAndPlaySettingsButtonSendThePlaySettingsBlock) {
    system_play_type[1] = 1;
    for (int connected : {0, 1}) {
        m_view->SetConnected(connected);
        // The previous pass left byte 1 at 3; each pass starts it at 1 again.
        system_play_type[1] = 1;
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CDefSourceDlg*>(request.dialog);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return IDCANCEL;
            EXPECT_EQ(dialog->Picker().GetWindowText(), QStringLiteral("Hi.Level"));
            // Selecting entry 1 and notifying the dialog sets byte 1 to 3, even though the dialog
            // is then cancelled.
            dialog->Picker().List()->SetCurSel(1);
            ::SendMessage(&dialog->Picker(), kMsgDropListSelect, 1, 0);
            QCoreApplication::processEvents();
            return IDCANCEL;
        });
        RunViewCommand(*m_view, 32777);
        EXPECT_EQ(system_play_type[1], 3);
        const auto frames = TakeQueued();
        // One frame when connected and none otherwise, so the count equals connected, 0 or 1.
        ASSERT_EQ(int(frames.size()), connected);
        if (connected) {
            EXPECT_EQ(frames[0].size(), 24u);
            // The eight play-settings bytes appear as one contiguous run inside the 24-byte frame.
            EXPECT_NE(std::search(frames[0].begin(), frames[0].end(), system_play_type,
                                  system_play_type + 8),
                      frames[0].end())
                << "the play settings ride in the frame";
        }
    }
    // 4700 toggles byte 2 and sends the block each time.
    QWidget* button = CommandViewItem(*m_view, 4700);
    ASSERT_NE(button, nullptr);
    // The loop above ended connected, so each toggle also queues one frame; byte 2 goes from 0 to
    // 1 and back to 0.
    for (int expected : {1, 0}) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        EXPECT_EQ(system_play_type[2], expected);
        EXPECT_EQ(TakeQueued().size(), 1u);
    }
}

TEST_F(ViewCommandsTest, AdvancedSettingsFollowsAReadBackWhileOpen) {
    system_data[3] = 0;
    bool uncheckedAtFirst = false;
    bool checkedAfterRead = false;
    ScopedModalAnswerer answer([&](const ModalRequest& request) {
        auto* dialog = dynamic_cast<CInputNoise*>(request.dialog);
        // OpenInputNoise returns the open dialog while it runs and null after it closes.
        EXPECT_EQ(dialog, m_view->OpenInputNoise());
        if (!dialog) return IDCANCEL;
        uncheckedAtFirst = dialog->GateButton().GetCheck() == 0;
        // Unconnected a press changes only the byte.
        for (int stored : {45, 0}) {
            // Unconnected, pressing the gate writes 45 or 0 into byte 3 and sets the check to
            // match. Neither press marks the system data pending or queues a frame.
            QTest::mouseClick(&dialog->GateButton(), Qt::LeftButton, {}, QPoint(4, 4));
            EXPECT_EQ(system_data[3], stored);
            EXPECT_EQ(dialog->GateButton().GetCheck(), stored ? 1 : 0);
        }
        EXPECT_EQ(g_nStatus[kStatusSystemDataPending].load(), 0);
        EXPECT_TRUE(TakeQueued().empty());
        // A read-back that brings 45 makes the open dialog check its gate; the message goes to the
        // view, which updates the dialog.
        system_data[3] = 45;
        ::SendMessage(m_view.get(), kMsgSlotRead, 0, 0);
        checkedAfterRead = dialog->GateButton().GetCheck() == 1;
        return IDCANCEL;
    });
    RunViewCommand(*m_view, 728);
    EXPECT_TRUE(uncheckedAtFirst);
    EXPECT_TRUE(checkedAfterRead);
    EXPECT_EQ(m_view->OpenInputNoise(), nullptr);
}
