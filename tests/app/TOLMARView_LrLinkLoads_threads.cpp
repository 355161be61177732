#include "ViewLinkFixture.h"

#include "DocumentsFolderGuard.h"
#include "JsonPreset.h"
#include "LinkTable.h"
#include "LoadSaveDlg.h"
#include "ModalSeam.h"
#include "PopupMenu.h"
#include "WaitUntil.h"

#include <QFileDialog>
#include <QTest>
#include <algorithm>
#include <functional>

// The left/right link after each kind of load, with the device connected and English texts: the
// button 4701, the link flags, byte 289 of the image and the strips tell one and the same state.
// A file load applies the link its data carry and then ends it with the speaker types it restores;
// a read-back from the device keeps the link its data carry.

namespace {

constexpr int kLrLinkImageByte = kOutBase + 289;
constexpr UINT kPresetMenu = 8801, kLoadPresetFile = 723, kSavePresetFile = 725,
               kLoadAllPresets = 724;
constexpr UINT kSettingsMenu = 8802, kRestoreFactory = 32775;

class LrLinkLoadTest;

struct LoadCase {
    const char* name;
    bool linkedBefore; // the program's link when the load begins
    std::function<void(LrLinkLoadTest&)> load;
    bool linkedAfter;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LrLinkLoadTest : public ViewLinkTest, public ::testing::WithParamInterface<LoadCase> {
public:
    using ViewLinkTest::doc;
    using ViewLinkTest::view;

    void SetUp() override {
        ViewLinkTest::SetUp();
        ASSERT_TRUE(m_docs.IsInside());
        ASSERT_TRUE(QDir().mkpath(DocumentsFolderGuard::Folder()));
        ASSERT_TRUE(Connect(Transport::Tcp));
        SendLinkMessagesToView();
        ASSERT_TRUE(Settle());
        g_bAutoSend = 1; // as after the connection's read-back
    }
    void TearDown() override {
        g_nLinkMode = 0;
        g_bLRLink = 0;
        CurrentOutput = 0;
        ViewLinkTest::TearDown();
    }

    // Handles the view's messages until the queue is empty and no transfer runs.
    bool Settle() {
        return WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                ModelGuard guard(ModelLock());
                return view->GetKTVCommand().GetQueueHead() == nullptr && g_bTransfer == 0;
            },
            std::chrono::milliseconds(10000));
    }
    // Handles the view's messages until a bulk transfer runs.
    static bool WaitForATransfer() {
        return WaitUntil([] {
            QCoreApplication::processEvents();
            return g_bTransfer == 1;
        });
    }
    // CH3 made current by its strip, then the L/R Link button pressed (the copy left to right).
    void LinkFromChannelThree() {
        ScopedModalAnswerer answer([](const ModalRequest&) { return IDOK; });
        QTest::mouseClick(&view->Strip(2).ChannelButton(), Qt::LeftButton);
        QTest::mouseClick(&view->LrLinkButton(), Qt::LeftButton);
        ASSERT_TRUE(Settle());
    }
    // An entry of the view's preset or settings menu, run while a file dialog is answered with
    // `path`, a question with OK.
    void MenuEntry(UINT button, UINT entry, const QString& path = {}) {
        ScopedModalAnswerer answer([&](const ModalRequest& r) {
            if (auto* dialog = qobject_cast<QFileDialog*>(r.dialog)) dialog->selectFile(path);
            if (r.IsMessageBox()) boxes << r.text;
            return IDOK;
        });
        ScopedPopupMenuAnswerer menu([entry](QMenu&, const QPoint&) -> UINT { return entry; });
        QTest::mouseClick(GetDlgItem(view.get(), int(button)), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents(); // the entry's command, posted by the menu
    }
    // The program's data and speaker positions as they are now.
    struct ProgramData {
        std::vector<uint8_t> image;
        std::vector<uint8_t> speakerTypes;
    };
    ProgramData TheProgramsData() {
        doc->GetData().StoreToImage();
        ModelGuard guard(ModelLock());
        return {{g_byCurImage, g_byCurImage + kImageSize},
                {system_spk_type, system_spk_type + kOutCount}};
    }
    // The device's current data, stored preset 3 and speaker positions made `data`.
    void DeviceHolds(ProgramData data) {
        device.Mutate([data = std::move(data)](devsim::DeviceState& s) {
            std::copy(data.image.begin(), data.image.end(), s.working.begin());
            std::copy(data.image.begin(), data.image.end(), s.stored[2].begin());
            std::copy(data.speakerTypes.begin(), data.speakerTypes.end(), s.speakerTypes.begin());
        });
    }
    // The state the window shows against the state it is in.
    void ExpectLinked(bool on) {
        EXPECT_EQ(view->LrLinkButton().GetCheck(), on ? 1 : 0);
        EXPECT_EQ(g_bLRLink.load(), on ? 1 : 0);
        EXPECT_EQ(g_nLinkMode.load(), on ? 1 : 0);
        {
            ModelGuard guard(ModelLock());
            EXPECT_EQ(g_byCurImage[kLrLinkImageByte], on ? 1 : 0);
        }
        // CH3 current, CH4 (its right partner) marked with it while they are linked.
        EXPECT_EQ(CurrentOutput.load(), 2);
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(testing::Message() << "CH" << i + 1);
            const bool marked = i == 2 || (on && i == 3);
            EXPECT_EQ(view->Strip(i).GetSelectCheck(), marked ? 1 : 0);
            EXPECT_EQ(view->Strip(i).SpeakerButton().isEnabled(), !on);
        }
        EXPECT_EQ(OutputLinkTable.group[3].load(), on ? 2 : 3);
    }

    DocumentsFolderGuard m_docs;
    QStringList boxes;
};

QString LinkedFile(const char* name) {
    return QDir(DocumentsFolderGuard::Folder()).filePath(QLatin1String(name));
}

// A whole-machine file of the program's data.
void SaveWholeMachine(LrLinkLoadTest& t, const QString& path) {
    t.doc->GetData().StoreToImage();
    CJsonPreset writer;
    ASSERT_EQ(writer.SaveAllPresets(path), 1);
}

const LoadCase kLoads[] = {
    {"SinglePresetFile", true,
     [](LrLinkLoadTest& t) {
         t.MenuEntry(kPresetMenu, kSavePresetFile, LinkedFile("linked.kvns"));
         t.MenuEntry(kPresetMenu, kLoadPresetFile, LinkedFile("linked.kvns"));
     },
     false},
    {"WholeMachineFile", true,
     [](LrLinkLoadTest& t) {
         SaveWholeMachine(t, LinkedFile("linked.kvna"));
         t.MenuEntry(kPresetMenu, kLoadAllPresets, LinkedFile("linked.kvna"));
     },
     false},
    {"FactoryReset", true,
     [](LrLinkLoadTest& t) {
         // The default data in the documents folder carry the link.
         SaveWholeMachine(t, t.view->DefaultDataPath());
         t.MenuEntry(kSettingsMenu, kRestoreFactory);
         // The reset's timer loads the default data a second later.
         ASSERT_TRUE(t.WaitForATransfer());
     },
     false},
    {"ReadBackOfTheConnection", false,
     [](LrLinkLoadTest& t) {
         // The version reply of a connection asks for the device's data.
         ::PostMessage(t.view.get(), kMsgDeviceVersion);
         ASSERT_TRUE(t.WaitForATransfer());
     },
     true},
    {"CallOfStoredPreset", false,
     [](LrLinkLoadTest& t) {
         ScopedModalAnswerer answer([&t](const ModalRequest& r) {
             if (auto* picker = dynamic_cast<CLoadSaveDlg*>(r.dialog)) {
                 QTest::mouseClick(&picker->SlotButton(3), Qt::LeftButton);
                 EXPECT_TRUE(t.Settle());
             }
             return IDOK;
         });
         QTest::mouseClick(GetDlgItem(t.view.get(), 4703), Qt::LeftButton);
     },
     true},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(EachLoad, LrLinkLoadTest, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LrLinkLoadTest, TheWindowShowsTheLinkStateTheLoadLeaves) {
    const LoadCase& c = GetParam();
    LinkFromChannelThree();
    ExpectLinked(true);
    ProgramData linked = TheProgramsData();
    if (!c.linkedBefore) {
        QTest::mouseClick(&view->LrLinkButton(), Qt::LeftButton);
        ExpectLinked(false);
        // The link's end has reached the device before the device is given the linked data, so
        // that the send scan cannot overwrite them before the load reads them.
        ASSERT_TRUE(WaitForTwoStatusPolls());
    }
    DeviceHolds(std::move(linked));
    c.load(*this);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    ExpectLinked(c.linkedAfter);
}
