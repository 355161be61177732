/*
 * Drives the main view's data lock through command kCmdDataLock, answering the CUnEncryption
 * dialog through the modal seam. The tests check the locked image byte by byte, what reaches the
 * emulator, how read-back data is decoded, and which panel a file read shows. ViewLockTest records
 * each plain box and the mode of each password dialog; ViewLockLinkTest adds a connection per
 * transport. In output record 0, byte 288 holds the lock marker, byte 289 the link mode, and bytes
 * 290 to 295 the six-character password.
 */
#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "UnEncryption.h"
#include "ViewGlobals.h"
#include "WaitUntil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

// The data lock on the main view: command 1415 with its password dialog, the lock check of data
// read back from the device emulator, and message 1525.

namespace {

using devsim::Request;
using LockImage = devsim::DeviceState::Image;

// While locked, every output byte sent to the device is XORed with this mask, except bytes 288 and
// 289 of output 0, as the first test checks byte by byte.
constexpr uint8_t kLockMask = 0x83;

// What the user does in the password dialog: types `entry`, then presses OK or the second button.
struct LockAnswer {
    QString entry;
    bool second = false;
};

class ViewLockTest : public ViewLinkTest {
protected:
    // Issues command 1415; the password dialog gets `answer`, every box is answered OK and kept.
    void IssueLockCommand(const LockAnswer& answer) {
        // The answerer lasts only for this command: password dialogs get the typed entry and a
        // click, and any other modal is logged in boxes and answered IDOK.
        ScopedModalAnswerer seam([&](const ModalRequest& r) {
            auto* dialog = dynamic_cast<CUnEncryption*>(r.dialog);
            if (!dialog) {
                boxes.push_back({r.text, r.helpId});
                return IDOK;
            }
            modes.push_back(dialog->Mode());
            dialog->PasswordEdit()->setText(answer.entry);
            QTest::mouseClick(answer.second ? dialog->SecondButton() : dialog->OkButton(),
                              Qt::LeftButton);
            // If the click left the dialog open, it is reported as cancelled; otherwise the
            // dialog's own result is returned.
            return dialog->isVisible() ? IDCANCEL : dialog->result();
        });
        view->OnMessage(WM_COMMAND, CTOLMARView::kCmdDataLock, 0);
    }
    bool WaitForTransfers(int count) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return recorder.Count(kMsgTransferDone) >= count;
            },
            std::chrono::milliseconds(10000));
    }
    // Start of output k's record inside a whole image; k runs from 0 to kOutCount - 1.
    static const uint8_t* Out(const uint8_t* image, int k) {
        return image + kOutBase + k * kOutSize;
    }
    static LockImage CurrentImage() {
        LockImage copy{};
        // The copy is taken under the model lock, so the communication thread cannot change the
        // image halfway through.
        ModelGuard guard(ModelLock());
        std::copy_n(g_byCurImage, kImageSize, copy.begin());
        return copy;
    }
    // 0 the output page, 1 the mixer, 2 the lock picture: the one child of the page area shown.
    int ShownPanel() {
        // Counts the visible children and requires exactly one, so a state with two panels or none
        // fails here.
        const int shown = !view->OutputPage().isHidden() + !view->Mixer().isHidden() +
                          !view->LockPicture().isHidden();
        EXPECT_EQ(shown, 1);
        return !view->LockPicture().isHidden() ? 2 : !view->Mixer().isHidden() ? 1 : 0;
    }
    static QByteArray Password(const uint8_t* image) {
        // The six password bytes, 290 to 295, of output record 0.
        return QByteArray(reinterpret_cast<const char*>(Out(image, 0) + 290), 6);
    }

    struct SeenBox {
        QString text;
        int code;
    };
    // Text and help id of every non-password modal, in the order they were shown.
    std::vector<SeenBox> boxes;
    // Mode of each password dialog in order: 0 when locking, 1 when unlocking or resetting, as the
    // first test's {0, 1, 1} shows.
    std::vector<int> modes;
};

class ViewLockLinkTest : public ViewLockTest, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override {
        ViewLockTest::SetUp();
        ASSERT_TRUE(Connect(GetParam()));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Transports, ViewLockLinkTest,
                         ::testing::Values(Transport::Tcp, Transport::Hid), TransportName);

TEST_P(ViewLockLinkTest, LockSendsTheLockedFormAndOnlyTheRightPasswordUnlocks) {
    // A confirmed link group of outputs 2..4 sets the link mode, not the left/right link flag:
    // byte 289 carries the link mode.
    for (int i = 0; i < kOutCount; ++i)
        view->Strip(i).SetLinkMask(i >= 1 && i <= 3 ? 0b1110 : 1 << i);
    // Confirming mask 0b1110 on outputs 1 to 3 groups three outputs, which the asserts below show
    // sets g_nLinkMode and leaves g_bLRLink clear.
    view->OnMessage(COutRoute_Dlg::kMsgLinkGroups, 1, 0);
    ASSERT_EQ(g_nLinkMode.load(), 1);
    ASSERT_EQ(g_bLRLink.load(), 0);
    IssueLockCommand({"a1B2c3"});
    ASSERT_EQ(modes, std::vector<int>{0});
    EXPECT_EQ(g_nStatus[kStatusLockCommand], 1);
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 1);
    const LockImage locked = CurrentImage();
    EXPECT_EQ(Out(locked.data(), 0)[288], 0x21);
    EXPECT_EQ(Out(locked.data(), 0)[289], 1);
    EXPECT_EQ(Password(locked.data()), "a1B2c3");
    EXPECT_EQ(ShownPanel(), 2);
    EXPECT_EQ(view->LockButton().GetCheck(), 1);

    ASSERT_TRUE(WaitForTransfers(1));
    LockImage device = this->device.State().working;
    const int inputs = RecordBase(kClassMusic, 0);
    // The input records reach the device unchanged; only the output records are masked.
    EXPECT_TRUE(
        std::equal(locked.begin() + inputs, locked.begin() + kOutBase, device.begin() + inputs));
    for (int k = 0; k < kOutCount; ++k) {
        for (int i = 0; i < kOutSize; ++i) {
            const uint8_t plain = Out(locked.data(), k)[i];
            // For example, a plain 0x10 at any other byte arrives as 0x93, while marker 0x21 at
            // byte 288 arrives as is.
            const uint8_t expected = (k == 0 && (i == 288 || i == 289)) ? plain : plain ^ kLockMask;
            ASSERT_EQ(Out(device.data(), k)[i], expected) << "output " << k << " byte " << i;
        }
    }

    // A wrong password: the mismatch text for 2 s, not a byte changed, the picture stays.
    IssueLockCommand({"a1B2c4"});
    // The mismatch shows one box with help id 2000, and the image, panel and lock state are left
    // as they were.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Password and enter the password to encrypt the file does not match!");
    EXPECT_EQ(boxes[0].code, 2000);
    EXPECT_EQ(CurrentImage(), locked);
    EXPECT_EQ(ShownPanel(), 2);
    // The wrong entry is still stored as the typed password.
    EXPECT_EQ(g_strTypedPassword, "a1B2c4");

    IssueLockCommand({"a1B2c3"});
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 0);
    EXPECT_EQ(g_nStatus[kStatusUnlockMarker], 1);
    const LockImage unlocked = CurrentImage();
    // Unlocking puts the marker back to 0x20 but keeps the link mode and the password bytes.
    EXPECT_EQ(Out(unlocked.data(), 0)[288], 0x20);
    EXPECT_EQ(Out(unlocked.data(), 0)[289], 1);
    EXPECT_EQ(Password(unlocked.data()), "a1B2c3");
    EXPECT_EQ(ShownPanel(), 0);
    EXPECT_EQ(view->LockButton().GetCheck(), 0);
    ASSERT_TRUE(WaitForTransfers(2));
    device = this->device.State().working;
    // After unlocking, the whole range from the inputs through the last output matches the plain
    // image, because nothing is masked any more.
    EXPECT_TRUE(std::equal(unlocked.begin() + inputs,
                           unlocked.begin() + kOutBase + kOutCount * kOutSize,
                           device.begin() + inputs));
}

TEST_F(ViewLockTest, ResetRestoresTheDefaultOutputsAndSendsThemMuted) {
    ASSERT_TRUE(Connect(Transport::Hid));
    IssueLockCommand({"Qw12Er"});
    ASSERT_TRUE(WaitForTransfers(1));
    device.ClearRequests();
    // The second button with an empty entry resets the outputs, yet the stored lock password
    // stays.
    IssueLockCommand({"", true});
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 0);
    EXPECT_EQ(g_nStatus[kStatusUnlockMarker], 0);
    EXPECT_EQ(g_strLockPassword, "Qw12Er");
    const LockImage reset = CurrentImage();
    for (int k = 0; k < kOutCount; ++k)
        EXPECT_TRUE(std::equal(g_byDefaultOutputs[k], g_byDefaultOutputs[k] + kOutSize,
                               Out(reset.data(), k)))
            << "output " << k;
    EXPECT_EQ(ShownPanel(), 0);
    EXPECT_EQ(view->LockButton().GetCheck(), 0);

    ASSERT_TRUE(WaitForTransfers(2));
    const LockImage device = this->device.State().working;
    EXPECT_TRUE(std::equal(reset.begin() + kOutBase,
                           reset.begin() + kOutBase + kOutCount * kOutSize,
                           device.begin() + kOutBase));
    // The sound is off from before the first record until after the last one.
    std::vector<Request> requests;
    std::vector<size_t> sound, records;
    // Polled until both system-data writes are seen, since the last one follows the record writes.
    ASSERT_TRUE(WaitUntil([&] {
        requests = this->device.Requests();
        sound.clear();
        records.clear();
        for (size_t i = 0; i < requests.size(); ++i) {
            const Request& r = requests[i];
            if (r.command != kCommandWrite) continue;
            if (r.dataClass == kClassSystem && r.channel == kItemSystemData) sound.push_back(i);
            if (r.dataClass == kClassOutput) records.push_back(i);
        }
        return sound.size() >= 2;
    }));
    // Each of the 12 output-record writes falls between a first system-data write with payload
    // byte 6 at 0 and a later one.
    ASSERT_EQ(records.size(), 12u);
    EXPECT_LT(sound.front(), records.front());
    EXPECT_EQ(requests[sound.front()].payload[6], 0);
    EXPECT_GT(sound.back(), records.back());
}

TEST_F(ViewLockTest, ReadBackDecidesTheLockByTheMarker) {
    ASSERT_TRUE(Connect(Transport::Hid));
    struct ReadBackCase {
        uint8_t marker;
        std::array<uint8_t, 6> password;
        const char* expected;
    };
    // Marker 0x21 is locked with an all-digit password; 0x00 is also locked, and the leading space
    // and the zero byte cut the password to "ab"; 0x20 is unlocked and leaves "before" in place.
    const ReadBackCase cases[] = {
        {0x21, {'1', '3', '5', '7', '9', '0'}, "135790"},
        {0x00, {' ', 'a', 'b', 0, 'x', 'y'}, "ab"},
        {0x20, {'k', 'e', 'e', 'p', '!', '!'}, nullptr},
    };
    int reads = 0;
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(int(c.marker));
        LockImage plain{};
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<uint8_t>(i * 7 + c.marker);
        uint8_t* out0 = plain.data() + kOutBase;
        out0[288] = 0x20;
        std::copy(c.password.begin(), c.password.end(), out0 + 290);
        LockImage sent = plain;
        // Locked cases store each output in encoded form through LockOutputRecord; the marker is
        // set in both images, so the decoded read-back must equal plain.
        if (c.marker != 0x20) {
            for (int k = 0; k < kOutCount; ++k)
                LockOutputRecord(sent.data() + kOutBase + k * kOutSize, k, c.password);
            sent[kOutBase + 288] = c.marker;
            plain[kOutBase + 288] = c.marker;
        }
        device.Mutate([&](devsim::DeviceState& s) { s.working = sent; });
        // Set to 1 before the read, and expected to still be 1 afterwards whichever marker came
        // in.
        g_nStatus[kStatusUnlockMarker] = 1;
        {
            ModelGuard guard(ModelLock());
            g_strLockPassword = "before";
            view->RequestSlotChannels(0, 1);
        }
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return recorder.Count(kMsgSlotRead) > reads;
        }));
        // reads counts the slot-read messages so far, so each pass waits for exactly one more.
        ++reads;
        // The 1134 handler's first steps (its later ones rebuild the links from the records).
        view->ReadLockStateFromImage();
        view->ShowDataPanels(view->GetLockState());
        const LockImage image = CurrentImage();
        const bool locked = c.expected != nullptr;
        EXPECT_EQ(g_nStatus[kStatusDataLocked], locked ? 1 : 0);
        EXPECT_EQ(g_nStatus[kStatusUnlockMarker], 1);
        EXPECT_EQ(g_strLockPassword, locked ? c.expected : "before");
        // Every record as it was before the lock, the name units of outputs 1..11 included.
        for (int k = 0; k < kOutCount; ++k)
            EXPECT_TRUE(std::equal(plain.begin() + kOutBase + k * kOutSize,
                                   plain.begin() + kOutBase + (k + 1) * kOutSize,
                                   image.begin() + kOutBase + k * kOutSize))
                << "output " << k;
        EXPECT_EQ(ShownPanel(), locked ? 2 : 0);
        EXPECT_EQ(view->LockButton().GetCheck(), locked ? 1 : 0);
        // Each read must finish its transfer before the next case changes the emulator's image.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return recorder.Count(kMsgTransferDone) >= reads;
        }));
    }
}

TEST_F(ViewLockTest, WithoutADeviceTheLockChangesOnlyTheImageAndThePanels) {
    IssueLockCommand({"abc"});
    // Without a device, the second button with a full entry leaves the data unlocked.
    IssueLockCommand({"abcdef", true});
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 0);
    // Only the three-character entry produced a box; the reset added none.
    EXPECT_EQ(boxes.size(), 1u); // the format message of the short entry
    IssueLockCommand({"Zz9!#x"});
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 1);
    EXPECT_EQ(Password(CurrentImage().data()), "Zz9!#x");
    EXPECT_EQ(ShownPanel(), 2);
    // Nothing was queued, so the lock changed only local state.
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(ViewLockTest, PresetFileReadShowsThePanelsOfTheReadersLockState) {
    struct FileReadCase {
        int locked;
        int mixerChosen;
        int panel;
    };
    // A locked reader always shows the lock picture whichever panel was chosen; an unlocked one
    // shows the mixer when it was chosen, otherwise the output page.
    const FileReadCase cases[] = {{1, 0, 2}, {1, 1, 2}, {0, 1, 1}, {0, 0, 0}};
    for (const FileReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locked << c.mixerChosen);
        {
            ModelGuard guard(ModelLock());
            // When locked, the stored bytes " 6543 " become "6543"; when unlocked, the earlier
            // password "other!" stays.
            std::copy_n(" 6543 ", 6, g_byCurImage + kOutBase + 290);
            g_strLockPassword = "other!";
        }
        g_nStatus[kStatusDataLocked] = c.locked;
        // The toggle command fires only when the button differs from the case, so each case starts
        // from its own panel choice.
        if (view->PanelToggleButton().GetCheck() != c.mixerChosen)
            view->OnMessage(WM_COMMAND, CTOLMARView::kCmdPanelToggle, 0);
        view->OnMessage(CTOLMARView::kMsgPresetFileRead, 0, 0);
        EXPECT_EQ(ShownPanel(), c.panel);
        EXPECT_EQ(view->LockButton().GetCheck(), c.locked);
        EXPECT_EQ(g_strLockPassword, c.locked ? "6543" : "other!");
    }
}
