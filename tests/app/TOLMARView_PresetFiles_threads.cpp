/*
 * Drives the view's preset-file commands against the device emulator over HID or TCP: reading one
 * preset file, reading a whole-machine file, saving the presets read back from the device, and
 * sending the factory default data. Each test then compares what the device's working data and six
 * stored slots hold with the program's images. MarkImages stamps every image with gains unique to
 * a seed, before and after a file is saved, so a later read shows which version reached the
 * device. DeviceFileAnswers answers file dialogs and message boxes. Completion is awaited by
 * counting recorded messages from a value taken before the command.
 */
#include "ViewLinkFixture.h"

#include "AfxMessageBox.h"
#include "DataDefine.h"
#include "DocumentsFolderGuard.h"
#include "ModalSeam.h"
#include "ViewGlobals.h"
#include "WaitUntil.h"

#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

// The preset-file commands and the default data with the device emulator behind the link: what
// the device holds afterwards, and the whole-machine file of "Save All Presets".

namespace {

using devsim::Request;
using FileDeviceImage = devsim::DeviceState::Image;

// Answers each file dialog with `path` and keeps every box.
struct DeviceFileAnswers {
    // The answerer is built in the initializer so it can capture this. boxes and dialogs are
    // declared before answers, so they are constructed before any request reaches the lambda, and
    // they are destroyed after it.
    explicit DeviceFileAnswers(QString path)
        : answers([this, path](const ModalRequest& request) {
              // Message boxes are recorded with their text and help id and confirmed with IDOK, so
              // a command never waits on one.
              if (request.IsMessageBox()) {
                  boxes.push_back({request.text, request.helpId});
                  return IDOK;
              }
              // A modal that is neither a message box nor a file dialog is cancelled. Only file
              // dialogs are counted and given the path.
              auto* dialog = qobject_cast<QFileDialog*>(request.dialog);
              if (!dialog) return IDCANCEL;
              ++dialogs;
              dialog->selectFile(path);
              return IDOK;
          }) {}
    std::vector<std::pair<QString, int>> boxes;
    int dialogs = 0;
    ScopedModalAnswerer answers;
};

class PresetFileDeviceTest : public ViewLinkTest {
protected:
    // The data lock is cleared here and again in TearDown because g_nStatus is global; no test
    // inherits another's lock state.
    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(m_docs.IsInside());
        g_nStatus[kStatusDataLocked] = 0;
        // Preset files are written to a "files" folder under the fixture's registry folder,
        // created if missing.
        m_folder = registryDir.filePath("files");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void TearDown() override {
        g_nStatus[kStatusDataLocked] = 0;
        ViewLinkTest::TearDown();
    }
    // Pumps Qt events while polling so queued messages can reach the recorder, and gives up after
    // ten seconds with false. The count is cumulative, so callers pass a count taken before the
    // command plus one.
    bool WaitForMessages(UINT msg, int count) {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return recorder.Count(msg) >= count;
            },
            std::chrono::milliseconds(10000));
    }
    // The input and output records of the program's image and the device's.
    static bool SameRecords(const uint8_t* program, const FileDeviceImage& device) {
        // Compares the span from the first music input record to the end of the last output
        // record, at the same offsets in both images. Bytes before or after that span are not
        // compared.
        const int from = RecordBase(kClassMusic, 0);
        const int to = RecordBase(kClassOutput, kOutCount - 1) + kOutSize;
        return std::equal(program + from, program + to, device.begin() + from);
    }
    // Output gains the panels take, different for every seed and image: the current image and
    // slots 1..6.
    static int MarkGain(int seed, int image, int output) {
        // Example: seed 3, image 0, output 1 gives 300 + 60 + 0 + 1 = 361. Images add at most 12
        // and outputs at most 1, so values of different seeds, 20 apart, never meet.
        return 300 + seed * 20 + image * 2 + output % 2;
    }
    void MarkImages(int seed) {
        CKTV_Data& data = doc->GetData();
        // Auto-send is held at zero during the loop, and its previous value is put back at the
        // end.
        const int autoSend = g_bAutoSend.exchange(0);
        // Counts down from kPresetSlots so the last pass leaves the current data marked as image
        // 0. Each slot k above 0 receives a copy of the current image after StoreToImage.
        for (int k = kPresetSlots; k >= 0; --k) {
            for (int j = 0; j < kOutCount; ++j)
                data.GetOutData(j)->SetGain(MarkGain(seed, k, j));
            data.StoreToImage();
            ModelGuard guard(ModelLock());
            if (k > 0) std::memcpy(PresetImage(k), g_byCurImage, kImageSize);
        }
        g_bAutoSend = autoSend;
    }
    int OutputGain(int output) { return doc->GetData().GetOutData(output)->GetGainWord(); }
    void SaveFile(const QString& path, bool whole) {
        CJsonPreset writer;
        // whole selects SaveAllPresets, otherwise SavePreset; either must return 1.
        ASSERT_EQ(whole ? writer.SaveAllPresets(path) : writer.SavePreset(path), 1);
    }
    // Keeps only the write requests the emulator saw, in their order.
    std::vector<Request> Writes() const {
        std::vector<Request> writes;
        for (const Request& r : device.Requests())
            if (r.command == kCommandWrite) writes.push_back(r);
        return writes;
    }

    DocumentsFolderGuard m_docs;
    QString m_folder;
};

} // namespace

TEST_F(PresetFileDeviceTest, ASingleReadReachesTheDevicesWorkingDataLockedWithTheFilesPassword) {
    ASSERT_TRUE(Connect(Transport::Hid));
    MarkImages(1);
    {
        ModelGuard guard(ModelLock());
        // The file is saved while locked with this password. Then the lock is dropped and the
        // images are re-marked with seed 2, so only the read of the file can bring back the lock
        // and the seed-1 gains.
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = QStringLiteral("Pw2468");
    }
    const QString path = m_folder + "/locked.kvns";
    SaveFile(path, false);
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 0;
        g_strLockPassword.clear();
    }
    MarkImages(2);
    // Requests are cleared and the transfer count is taken now, so the checks below see only what
    // the read caused.
    device.ClearRequests();
    const int transfers = recorder.Count(kMsgTransferDone);

    DeviceFileAnswers answers(path);
    ASSERT_EQ(view->ReadPresetFile(), 1);
    ASSERT_TRUE(WaitForMessages(kMsgTransferDone, transfers + 1));
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 1);
    EXPECT_EQ(g_strLockPassword, "Pw2468");
    EXPECT_FALSE(view->LockPicture().isHidden());
    // The device holds the locked form: the outputs scrambled, the password with them.
    EXPECT_EQ(OutputGain(1), MarkGain(1, 0, 1));
    const FileDeviceImage working = device.State().working;
    const int inputs = RecordBase(kClassMusic, 0);
    {
        ModelGuard guard(ModelLock());
        EXPECT_TRUE(
            std::equal(g_byCurImage + inputs, g_byCurImage + kOutBase, working.begin() + inputs));
    }
    // Output record 0 holds the lock marker and the password, each password byte XORed with
    // kLockXor. XORing again gives the text back.
    const uint8_t* out0 = working.data() + kOutBase;
    EXPECT_EQ(out0[kLockMarkerByte], kLockMarkerLocked);
    QByteArray password;
    for (int i = 0; i < kLockPasswordSize; ++i)
        password += char(out0[kLockPasswordByte + i] ^ kLockXor);
    EXPECT_EQ(password, "Pw2468");
    // Every output byte as the locked form of the program's plain records.
    FileDeviceImage locked{};
    {
        ModelGuard guard(ModelLock());
        std::copy_n(g_byCurImage, kImageSize, locked.begin());
    }
    for (int k = 0; k < kOutCount; ++k) {
        uint8_t* record = locked.data() + kOutBase + k * kOutSize;
        LockOutputRecord(record, k, {'P', 'w', '2', '4', '6', '8'});
        EXPECT_TRUE(
            std::equal(record, record + kOutSize, working.begin() + kOutBase + k * kOutSize))
            << "output " << k;
    }
    // The name of the file title went to the device, as the current preset, after the records.
    const auto writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const Request& r) {
        return r.dataClass == kClassSystem && r.channel == kItemName && r.slot == 0;
    }));
}

TEST_F(PresetFileDeviceTest, AWholeReadFillsTheDevicesWorkingDataAndSixSlots) {
    ASSERT_TRUE(Connect(Transport::Tcp));
    MarkImages(3);
    {
        ModelGuard guard(ModelLock());
        // The current name is set before saving. Reading shows it on the name button as the loop's
        // text for each language.
        StringToBuffer(g_byCurImage + kNameOffset, kNameSize, QStringLiteral("Custom"));
    }
    const QString path = m_folder + "/all.kvna";
    SaveFile(path, true);
    // The same file is read twice, language 1 and then 0. Each read follows a re-marking with a
    // new seed, so each read must restore the seed-3 data by itself.
    for (const auto& [language, shown] :
         {std::pair{1, QString::fromUtf8("自定义")}, {0, QStringLiteral("Custom")}}) {
        MarkImages(4 + language);
        g_nLanguage.store(language);
        const int transfers = recorder.Count(kMsgTransferDone);
        DeviceFileAnswers answers(path);
        ASSERT_EQ(view->ReadWholeMachineFile(), 1);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(view->PresetNameButton().GetWindowText(), shown);
        EXPECT_EQ(g_bSendPresetName, 1);
        ASSERT_TRUE(WaitForMessages(kMsgTransferDone, transfers + 1));
    }
    // After both reads, the data carry seed 3 again. The device's working data match the current
    // image, and each stored slot k matches program image k.
    EXPECT_EQ(OutputGain(1), MarkGain(3, 0, 1));
    EXPECT_TRUE(view->LockPicture().isHidden());
    const devsim::DeviceState state = device.State();
    ModelGuard guard(ModelLock());
    EXPECT_TRUE(SameRecords(g_byCurImage, state.working));
    for (int k = 1; k <= kPresetSlots; ++k)
        EXPECT_TRUE(SameRecords(PresetImage(k), state.stored[size_t(k - 1)])) << k;
}

TEST_F(PresetFileDeviceTest, SaveAllPresetsWritesTheDevicesSlotsOnceToTheChosenFile) {
    CViewPresetServices own(*view); // the program's own file choice, not the double
    view->SetMachinePresetServices(&own);
    const QString path = m_folder + "/machine.kvna";
    {
        // Without a connection the read stops before any dialog. It shows one failure box, leaves
        // the queue empty and returns 0.
        g_nLinkType = kLinkUsb;
        DeviceFileAnswers answers(path);
        EXPECT_EQ(view->ReadWholeMachineFromDevice(), 0);
        EXPECT_EQ(answers.dialogs, 0);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].first, "Connection failure!");
        EXPECT_EQ(view->GetKTVCommand().GetQueueHead(), nullptr);
    }
    ASSERT_TRUE(Connect(Transport::Hid));
    MarkImages(7);
    // The device's six stored slots receive the seed-7 images, then the program is re-marked with
    // seed 8. Seed-7 records in the file can therefore only have come from the device.
    device.Mutate([](devsim::DeviceState& s) {
        ModelGuard guard(ModelLock());
        for (int k = 1; k <= kPresetSlots; ++k)
            std::copy_n(PresetImage(k), kImageSize, s.stored[size_t(k - 1)].begin());
    });
    MarkImages(8);
    device.ClearRequests();
    {
        // The answer has no extension, yet the file that must appear is machine.kvna.
        DeviceFileAnswers answers(m_folder + "/machine");
        // The menu command arrives as WM_COMMAND and must ask exactly one file dialog before the
        // read.
        view->OnMessage(WM_COMMAND, 726, 0);
        EXPECT_EQ(answers.dialogs, 1);
        ASSERT_TRUE(WaitForMessages(kMsgMachineRead, 1));
        view->OnMessage(kMsgMachineRead, 0, 0); // the link reports to the recorder
        EXPECT_TRUE(answers.boxes.empty());
    }
    const auto requests = device.Requests();
    // 96 reads is six slots times the 16 records of each slot.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const Request& r) {
                                return r.command == kCommandRead && r.slot >= 1 && r.slot <= 6;
                            }),
              96);
    ASSERT_TRUE(QFileInfo::exists(path));
    const devsim::DeviceState state = device.State();
    // Re-marking with seed 9 before reading the file back means a match with the device's slots
    // can only come from the file.
    MarkImages(9);
    CJsonPreset reader;
    ASSERT_EQ(reader.ReadAllPresets(path), 1);
    {
        ModelGuard guard(ModelLock());
        for (int k = 1; k <= kPresetSlots; ++k)
            EXPECT_TRUE(SameRecords(PresetImage(k), state.stored[size_t(k - 1)])) << k;
    }

    // A later read-back of the stored presets writes no file.
    ASSERT_TRUE(QFile::remove(path));
    // With the fixture's preset services restored, a second read-back writes no file and shows no
    // box, even with a dialog answer ready.
    view->SetMachinePresetServices(&presets);
    EXPECT_EQ(view->ReadWholeMachineFromDevice(), 1);
    ASSERT_TRUE(WaitForMessages(kMsgMachineRead, 2));
    DeviceFileAnswers none(path);
    view->OnMessage(kMsgMachineRead, 0, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(none.boxes.empty());
}

TEST_F(PresetFileDeviceTest, TheDefaultDataReachTheDeviceWhole) {
    ASSERT_TRUE(Connect(Transport::Tcp));
    MarkImages(6);
    const int transfers = recorder.Count(kMsgTransferDone);
    // The answerer stays in place so the test can require that no box appeared.
    DeviceFileAnswers answers{QString()};
    // Firing the factory-reset timer directly writes the default-data file and sends the current
    // data and the six slots to the device.
    view->OnTimer(CTOLMARView::kFactoryResetTimer);
    EXPECT_TRUE(QFileInfo::exists(view->DefaultDataPath()));
    ASSERT_TRUE(WaitForMessages(kMsgTransferDone, transfers + 1));
    EXPECT_TRUE(answers.boxes.empty());
    const devsim::DeviceState state = device.State();
    ModelGuard guard(ModelLock());
    EXPECT_TRUE(SameRecords(g_byCurImage, state.working));
    for (int k = 1; k <= kPresetSlots; ++k)
        EXPECT_TRUE(SameRecords(PresetImage(k), state.stored[size_t(k - 1)])) << k;
}
