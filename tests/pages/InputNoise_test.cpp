// The advanced settings dialog: the noise gate's button stores 45 or 0 and asks for the system
// block, a reload follows the data, Enter keeps it open and Escape closes it, the hidden pairs
// store and send their bytes, and its grabs.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "GrabFile.h"
#include "InputNoise.h"
#include "LinkState.h"
#include "ModalSeam.h"
#include "ParamImage.h"
#include "WidgetApplication.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

class RecordingNoiseOwner : public CInputNoiseOwner {
public:
    void SendCommand(int code, int argument) override { commands.emplace_back(code, argument); }
    void SetSystemDataPending(int flag) override { systemData.push_back(flag); }
    std::vector<std::pair<int, int>> commands;
    std::vector<int> systemData;
};

class InputNoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAllData();
        g_nLanguage = 0;
    }
    void TearDown() override { g_nLanguage = 0; }
    std::unique_ptr<CInputNoise> Make() {
        auto dlg = std::make_unique<CInputNoise>();
        dlg->SetOwner(&owner);
        dlg->Create();
        return dlg;
    }
    RecordingNoiseOwner owner;
};

} // namespace

TEST_F(InputNoiseTest, GateButtonStoresFortyFiveOrZeroAndAsksForTheSystemBlock) {
    system_data[3] = 0;
    auto dlg = Make();
    EXPECT_EQ(dlg->GateButton().GetCheck(), 0);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Advanced settings"));
    dlg->show();
    QTest::mouseClick(&dlg->GateButton(), Qt::LeftButton);
    EXPECT_EQ(system_data[3], 45);
    EXPECT_EQ(dlg->GateButton().GetCheck(), 1);
    QTest::mouseClick(&dlg->GateButton(), Qt::LeftButton);
    EXPECT_EQ(system_data[3], 0);
    EXPECT_EQ(dlg->GateButton().GetCheck(), 0);
    EXPECT_EQ(owner.systemData, (std::vector<int>{1, 1}));
    EXPECT_TRUE(owner.commands.empty());
    // Data loaded while the dialog is open.
    system_data[3] = 30;
    system_play_type[6] = 42;
    dlg->LoadFromGlobals();
    EXPECT_EQ(dlg->GateButton().GetCheck(), 1);
    EXPECT_EQ(dlg->Spin(2853).GetPos(), 42);
}

// Enter keeps the dialog open and Escape closes it, as its close box does, whichever control has
// the focus; neither presses the gate button. Run as the view runs it.
TEST_F(InputNoiseTest, EnterKeepsTheDialogOpenAndEscapeClosesIt) {
    const uint8_t gate = system_data[3];
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton ? "gate button" : "dialog");
        bool openAfterEnter = false;
        ScopedModalAnswerer answer([&](const ModalRequest& request) {
            auto* dlg = static_cast<CInputNoise*>(request.dialog);
            QWidget* target = onButton ? static_cast<QWidget*>(&dlg->GateButton()) : dlg;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter);
            openAfterEnter = dlg->isVisible();
            QTest::keyClick(target, Qt::Key_Escape);
            return dlg->isVisible() ? IDOK : dlg->result();
        });
        auto dlg = Make();
        EXPECT_EQ(dlg->DoModal(), QDialog::Rejected);
        EXPECT_TRUE(openAfterEnter);
    }
    EXPECT_EQ(system_data[3], gate) << "no key presses the gate button";
}

// Bytes 5 and 7 live in the play-settings block: their pairs send it besides the source set.
TEST_F(InputNoiseTest, HiddenPairsStoreTheirByteAndSendTheBlockThatHoldsIt) {
    struct NoisePairCase {
        int spin;
        int value;
        uint8_t* block;
        int byte;
        std::vector<std::pair<int, int>> commands;
        std::vector<int> systemData;
    };
    const NoisePairCase cases[] = {
        {2855, 17, system_play_type, 5, {{2, 0}, {8, 0}}, {}},
        {2853, 18, system_play_type, 6, {{8, 0}}, {}},
        {2854, 19, system_play_type, 7, {{2, 0}, {8, 0}}, {}},
        {2852, 20, system_data, 3, {}, {1}},
    };
    for (const NoisePairCase& c : cases) {
        InitAllData();
        owner = {};
        auto dlg = Make();
        dlg->Spin(c.spin).SetPos(c.value);
        ::SendMessage(dlg.get(), WM_COMMAND, MAKEWPARAM(c.spin, 0), 0);
        SCOPED_TRACE(c.spin);
        EXPECT_EQ(c.block[c.byte], c.value);
        EXPECT_EQ(owner.commands, c.commands);
        EXPECT_EQ(owner.systemData, c.systemData);
        if (c.block == system_data) {
            EXPECT_EQ(system_data[7], c.value);
        }
        // The same value again sends nothing.
        owner = {};
        ::SendMessage(dlg.get(), WM_COMMAND, MAKEWPARAM(c.spin, 0), 0);
        EXPECT_TRUE(owner.commands.empty() && owner.systemData.empty());
    }
}

TEST_F(InputNoiseTest, GrabsInBothLanguages) {
    InstallArtwork();
    for (int language : {0, 1}) {
        g_nLanguage = language;
        system_data[3] = language ? 45 : 0;
        auto dlg = Make();
        dlg->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->windowTitle(),
                  QString::fromUtf8(language ? "高级设置" : "Advanced settings"));
        const QImage grab = dlg->grab().toImage();
        EXPECT_TRUE(SaveGrab(grab, language ? QStringLiteral("advanced-settings-zh.png")
                                            : QStringLiteral("advanced-settings-en.png")));
        EXPECT_EQ(dlg->GateButton().CurrentFaceId(), language ? 1340u : 1339u);
        EXPECT_TRUE(dlg->GateButton().isVisible());
        EXPECT_FALSE(dlg->Field(3584).isVisible());
    }
}
