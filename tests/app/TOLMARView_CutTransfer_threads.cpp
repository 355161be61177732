#include "ViewLinkFixture.h"

#include "ModalSeam.h"

#include <atomic>
#include <functional>

// A bulk transfer cut short by the loss of the link, over the in-process HID port: the view's box
// says which transfer did not finish. (A store into a machine preset: MachinePresets_threads.cpp.)

namespace {

struct CutCase {
    const char* what;
    std::function<void(CTOLMARView&)> start;
    const char* english;
    const char* chinese;
};

const char* const kPlainChinese = "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!";

const CutCase kCutCases[] = {
    {"the read-back of a connection",
     [](CTOLMARView& view) {
         ModelGuard guard(ModelLock());
         view.RequestDeviceData();
     },
     "Connection failure! Reading the device data did not finish.",
     "连接失败  设备数据未读取完成!"},
    {"a call of stored preset 3", [](CTOLMARView& view) { view.RequestSlotChannels(3, 1); },
     "Connection failure! Reading the device data did not finish.",
     "连接失败  设备数据未读取完成!"},
    {"Load All Presets", [](CTOLMARView& view) { view.SendWholeMachine(); },
     "Connection failure! Load All Presets did not finish.", "连接失败  整机场景未加载完成!"},
    {"Save All Presets", [](CTOLMARView& view) { view.ReadWholeMachineFromDevice(); },
     "Connection failure! Save All Presets did not finish.", "连接失败  整机场景未读取完成!"},
    // The current data sent to the device (as a preset file's load does): no text of its own.
    {"the current data sent", [](CTOLMARView& view) { view.SendCurrentToSlot(0, 0); },
     "Connection failure!", kPlainChinese},
};

} // namespace

// The device falls silent at the first record of the transfer, as when it is switched off.
TEST_F(ViewLinkTest, ALostLinkSaysWhichTransferDidNotFinish) {
    // Over USB only: the lost link is not taken up over the network, which would show the network
    // failure box too.
    networkDevice = false;
    QStringList boxes;
    ScopedModalAnswerer seam([&](const ModalRequest& r) {
        if (r.IsMessageBox()) boxes << r.text;
        return IDOK;
    });
    for (const CutCase& c : kCutCases) {
        for (const int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", language " << language);
            boxes.clear();
            device.ClearFaults();
            SetViewTarget(&recorder);
            recorder.Clear();
            ASSERT_TRUE(Connect(Transport::Hid));
            g_nLanguage = language;
            std::atomic<bool> switchedOff{false};
            const devsim::FaultsClearedOnExit clearFaults(device); // before switchedOff goes
            device.SetStandingFault(
                devsim::Fault{devsim::FaultKind::Silent, 0, [&](const devsim::Request& r) {
                                  if (r.dataClass == kClassMusic || r.dataClass == kClassOutput)
                                      switchedOff = true;
                                  return switchedOff.load();
                              }});
            SendLinkMessagesToView();
            c.start(*view);
            ASSERT_EQ(g_bTransfer, 1);
            ASSERT_TRUE(WaitUntil([&] {
                QCoreApplication::processEvents();
                return view->IsConnected() == 0;
            }));
            EXPECT_TRUE(switchedOff);
            EXPECT_EQ(boxes, QStringList(QString::fromUtf8(language == 1 ? c.chinese : c.english)));
            g_nLanguage = 0;
        }
    }
}
