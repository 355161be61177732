// The joint debug settings dialog, the channel-pair dialog and the join-group dialog.

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "CH_Link_Dlg.h"
#include "ChangeGroupNum.h"
#include "GrabFile.h"
#include "JoDeSet_Dlg.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "OutRoute_Dlg.h"
#include "ParamImage.h"
#include "RouteLinkOwner.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Twelve strips' masks, each starting with its own bit.
struct JointMasks : CRouteLinkOwner {
    // One mask per output, with bit i standing for output i. The constructor starts each output
    // with only its own bit, so mask[2] is 0b100 and every output starts unlinked.
    std::array<int, 12> mask{};
    // Records each SyncLinkedRoutePanels call in order as an (output, mask) pair.
    std::vector<std::pair<int, int>> synced;
    JointMasks() {
        for (int i = 0; i < 12; ++i)
            mask[size_t(i)] = 1 << i;
    }
    int StripLinkMask(int output) const override { return mask[size_t(output)]; }
    void SetStripLinkMask(int output, int m) override { mask[size_t(output)] = m; }
    // Channel checks are dropped by this owner; only masks are kept.
    void SetStripChannelCheck(int, int) override {}
    void SyncLinkedRoutePanels(int output, int m) override { synced.emplace_back(output, m); }
    // Gives every output whose bit is set the whole bit set, so Link(0b11) makes mask[0] and
    // mask[1] both 0b11. Only bits 0..7 are read, so outputs 8..11 are never changed here.
    void Link(int bits) {
        for (int i = 0; i < 8; ++i)
            if ((bits >> i) & 1) mask[size_t(i)] = bits;
    }
};

using JointRows = std::vector<std::pair<QString, QString>>;

// Column 0 holds the group number and column 1 the channel name, as the expected rows in the tests
// show.
JointRows RowsOf(const CReportList& list) {
    JointRows rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.emplace_back(list.GetItemText(row, 0), list.GetItemText(row, 1));
    return rows;
}

// Selects the operable rows of these 1-based channels as a click would.
void SelectOperable(CJoDeSet_Dlg& dlg, std::initializer_list<int> channels) {
    CReportList& list = dlg.OperableList();
    // The selection is cleared first so channels selected by an earlier call do not stay selected.
    list.clearSelection();
    for (int row = 0; row < list.GetItemCount(); ++row)
        for (int n : channels)
            if (list.GetItemText(row, 1).endsWith(QString::number(n)))
                list.topLevelItem(row)->setSelected(true);
    // After the rows are selected, the dialog is handed a click on the operable list so it reads
    // the new selection.
    dlg.OnListClick(CJoDeSet_Dlg::IDC_OPERABLE);
}

class JointDebugTest : public ::testing::Test {
protected:
    // Every test starts in language 0, and TearDown puts it back, because the language is global
    // and other tests read it.
    void SetUp() override {
        InstallArtwork();
        g_nLanguage = 0;
    }
    void TearDown() override { g_nLanguage = 0; }
    // The mode flag and the output are set before Create, so the dialog is built in the chosen
    // mode and shows the matching buttons.
    std::unique_ptr<CJoDeSet_Dlg> Open(int output, bool newGroup) {
        auto dlg = std::make_unique<CJoDeSet_Dlg>(&m_masks, &m_owner);
        dlg->m_nOutput = output;
        (newGroup ? dlg->m_nNewGroup : dlg->m_nJoin) = 1;
        dlg->Create();
        dlg->show();
        return dlg;
    }
    // The dialog reads and writes these masks. The recorder stands as its owner window and keeps
    // the messages posted to it.
    JointMasks m_masks;
    WindowRecorder m_owner;
};

TEST_F(JointDebugTest, NewGroupFromALoneOutputMovesTheChosenChannel) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        // Masks and recorded messages are reset at the start of each language pass, so the second
        // pass starts from the same state as the first.
        m_masks = JointMasks{};
        m_owner.messages.clear();
        // Output 2 is the third channel, so the relation list opens with group 1 holding only
        // Channel3.
        auto dlg = Open(2, true);
        const QString word = language == 1 ? QString::fromUtf8("通道") : QStringLiteral("Channel");
        EXPECT_EQ(RowsOf(dlg->RelationList()), (JointRows{{"1", word + "3"}}));
        // The seven operable rows are the other seven of the first eight outputs. Row index 2 is
        // Channel4, because Channel3 is missing.
        ASSERT_EQ(dlg->OperableList().GetItemCount(), 7);
        EXPECT_EQ(RowsOf(dlg->OperableList())[2], (std::pair<QString, QString>{"3", word + "4"}));
        EXPECT_TRUE(dlg->Button(CJoDeSet_Dlg::IDC_MOVE).isVisible());
        EXPECT_FALSE(dlg->Button(CJoDeSet_Dlg::IDC_JOIN1).isVisible());
        EXPECT_EQ(dlg->windowTitle(), language == 1 ? QString::fromUtf8("联调设置")
                                                    : QStringLiteral("Joint Debug Settings"));
        SelectOperable(*dlg, {5});
        // After Channel5 moves, the operable list keeps six rows numbered 1..6, so the last row
        // reads 6 and Channel8.
        dlg->OnMessage(WM_COMMAND, CJoDeSet_Dlg::IDC_MOVE, 0);
        EXPECT_EQ(RowsOf(dlg->RelationList()), (JointRows{{"1", word + "3"}, {"1", word + "5"}}));
        EXPECT_EQ(RowsOf(dlg->OperableList()).back(),
                  (std::pair<QString, QString>{"6", word + "8"}));
        SaveGrab(dlg->grab().toImage(),
                 language == 1 ? "joint-debug-zh.png" : "joint-debug-en.png");
        EXPECT_EQ(m_masks.mask[2], 0b100); // moves change only the lists
        // OK writes the group. Outputs 2 and 4 each get 0b10100 (bits 2 and 4), while output 3
        // keeps its own bit.
        dlg->OnMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(m_masks.mask[2], 0b10100);
        EXPECT_EQ(m_masks.mask[4], 0b10100);
        EXPECT_EQ(m_masks.mask[3], 0b1000);
        // The group message is posted, so the test waits for it to arrive before reading its
        // parameters.
        ASSERT_TRUE(m_owner.WaitFor(CJoDeSet_Dlg::kMsgLinkGroups, 1));
        EXPECT_EQ(m_owner.Of(1326)[0].wParam, 2u);
        EXPECT_EQ(m_owner.Of(1326)[0].lParam, 0);
    }
}

TEST_F(JointDebugTest, UnselectedPartnersAreOfferedInBothLanguages) {
    struct PartnerCase {
        int language;
        int answer;
        const char* question;
        std::vector<int> relations; // 0-based channels after the move
    };
    // Link(0b11) pairs channels 1 and 2, and channel 1 is then moved into a new group with channel
    // 3. With IDNO only channel 1 joins, giving relations {0, 2}. With IDYES its partner comes
    // along, giving {0, 1, 2}.
    const PartnerCase cases[] = {
        {1, IDNO, "通道1与通道2 联调，是否添加未选中的联调项？", {0, 2}},
        {0,
         IDNO,
         "Channel1与Channel2  joint debugging, whether to add unselected joint debugging item?",
         {0, 2}},
        {0, IDYES, nullptr, {0, 1, 2}},
    };
    for (const PartnerCase& c : cases) {
        g_nLanguage = c.language;
        m_masks = JointMasks{};
        m_masks.Link(0b11);
        auto dlg = Open(2, true);
        // Answers the partner question with the case's answer and records every modal request, so
        // the test can check that exactly one was asked.
        ScopedModalAnswerer answerer([&](const ModalRequest&) { return c.answer; });
        SelectOperable(*dlg, {1});
        dlg->OnMoveToGroup();
        ASSERT_EQ(answerer.Requests().size(), 1u);
        if (c.question) {
            EXPECT_EQ(answerer.Requests()[0].text, QString::fromUtf8(c.question));
        }
        // The last character of the channel name, minus one, gives the 0-based channel. This holds
        // only for the single-digit names Channel1..Channel8.
        std::vector<int> relations;
        for (const auto& row : RowsOf(dlg->RelationList()))
            relations.push_back(row.second.back().digitValue() - 1);
        EXPECT_EQ(relations, c.relations) << c.language << c.answer;
        dlg->OnOK();
        // The partner left behind loses the mover's bit.
        if (c.answer == IDNO) {
            EXPECT_EQ(m_masks.mask[1], 0b10);
        }
        // The expected mask is built from the relations: {0, 2} gives 0b101 and {0, 1, 2} gives
        // 0b111.
        EXPECT_EQ(m_masks.mask[2], [&] {
            int m = 0;
            for (int i : c.relations)
                m |= 1 << i;
            return m;
        }());
    }
}

TEST_F(JointDebugTest, JoinModeListsTheGroupsAndResets) {
    // Two groups are formed: outputs 0 and 1 (group 1) and outputs 3 and 4 (group 2). Output 6,
    // which the dialog is opened for, stays alone and is the only operable channel.
    m_masks.Link(0b11);
    m_masks.Link(0b11000);
    auto dlg = Open(6, false);
    const JointRows opening{
        {"1", "Channel1"}, {"1", "Channel2"}, {"2", "Channel4"}, {"2", "Channel5"}};
    EXPECT_EQ(RowsOf(dlg->RelationList()), opening);
    EXPECT_EQ(RowsOf(dlg->OperableList()), (JointRows{{"1", "Channel7"}}));
    // With two groups present, only the first two join buttons are shown, and the move button
    // belongs to new-group mode.
    const std::pair<int, bool> shown[] = {{CJoDeSet_Dlg::IDC_JOIN1, true},
                                          {CJoDeSet_Dlg::IDC_JOIN2, true},
                                          {CJoDeSet_Dlg::IDC_JOIN3, false},
                                          {CJoDeSet_Dlg::IDC_JOIN4, false},
                                          {CJoDeSet_Dlg::IDC_MOVE, false}};
    for (const auto& [id, visible] : shown)
        EXPECT_EQ(dlg->Button(id).isVisible(), visible) << id;
    dlg->OnReset(); // nothing moved yet
    EXPECT_EQ(RowsOf(dlg->RelationList()), opening);
    SelectOperable(*dlg, {7});
    // Joining group 2 moves Channel7 to the end of the relation list under group number 2 and
    // empties the operable list.
    dlg->OnJoinGroup(2);
    EXPECT_EQ(RowsOf(dlg->RelationList()).back(), (std::pair<QString, QString>{"2", "Channel7"}));
    EXPECT_EQ(dlg->OperableList().GetItemCount(), 0);
    // Reset returns both lists to their opening rows, undoing the join.
    dlg->OnReset();
    EXPECT_EQ(RowsOf(dlg->RelationList()), opening);
    EXPECT_EQ(RowsOf(dlg->OperableList()), (JointRows{{"1", "Channel7"}}));
    const auto before = m_masks.mask;
    dlg->OnOK(); // no group chosen since the reset
    EXPECT_EQ(m_masks.mask, before);
    // Events are processed before the count, so a group message that had been posted would already
    // have been recorded.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_owner.Count(1326), 0);

    // A second dialog repeats the join and confirms it. Outputs 3, 4 and 6 then share 8 + 16 + 64
    // = 0b1011000, while group 1 keeps 0b11.
    auto again = Open(6, false);
    SelectOperable(*again, {7});
    again->OnJoinGroup(2);
    again->OnOK();
    for (int i : {3, 4, 6})
        EXPECT_EQ(m_masks.mask[size_t(i)], 0b1011000) << i;
    EXPECT_EQ(m_masks.mask[0], 0b11);
    // A join posts the group message with wParam 3 and lParam 1. The new group of the first test
    // posted wParam 2 and lParam 0.
    ASSERT_TRUE(m_owner.WaitFor(1326, 1));
    EXPECT_EQ(m_owner.Of(1326)[0].wParam, 3u);
    EXPECT_EQ(m_owner.Of(1326)[0].lParam, 1);
}

// An owner window of twelve strips, as the view is, over the link table as a load leaves it
// (the parameter set's own initialisation: every output its own index).
struct LinkStripOwner : WindowRecorder, CRouteLinkOwner {
    CKTV_Data data;
    // Each strip is parented to this window, created, given its index and owner, and starts with
    // its own bit and a set check. InitLinkTable then rebuilds the link table in its loaded state.
    std::array<COutRoute_Dlg, 12> strips;
    std::vector<std::pair<int, int>> synced;
    LinkStripOwner() {
        for (int i = 0; i < 12; ++i) {
            strips[size_t(i)].setParent(this);
            strips[size_t(i)].Create();
            strips[size_t(i)].SetOutputIndex(i);
            strips[size_t(i)].SetOwner(this);
            strips[size_t(i)].SetLinkMask(1 << i);
            strips[size_t(i)].SetSelectCheck(1);
        }
        data.InitLinkTable();
    }
    // The owner interface is routed to the strips, so the dialogs and commands under test change
    // the strips' own masks and checks.
    int StripLinkMask(int o) const override { return strips[size_t(o)].LinkMask(); }
    void SetStripLinkMask(int o, int m) override { strips[size_t(o)].SetLinkMask(m); }
    void SetStripChannelCheck(int o, int c) override { strips[size_t(o)].SetSelectCheck(c); }
    void SyncLinkedRoutePanels(int o, int m) override { synced.emplace_back(o, m); }
    // Sends the command straight to the strip's OnMessage, as a menu choice would arrive.
    void Command(int output, int id) {
        strips[size_t(output)].OnMessage(WM_COMMAND, WPARAM(id), 0);
    }
};

// For each output the lowest output that the link table links it with (itself when alone).
std::vector<int> LinkedWith() {
    // A linear search gives each output the first index with the same group value. The search
    // always ends, because j reaches i at the latest; if group[7] equals group[3], entry 7 is 3.
    std::vector<int> first;
    for (int i = 0; i < 12; ++i) {
        int j = 0;
        while (OutputLinkTable.group[j].load() != OutputLinkTable.group[i].load())
            ++j;
        first.push_back(j);
    }
    return first;
}

TEST(LinkGroupCommands, LeaveAndDissolveRewriteMasksIdsAndChecks) {
    InstallArtwork();
    // Output 0 is made current, so the checks below differ between output 0 and the others.
    CurrentOutput = 0;
    const std::vector<int> alone{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    LinkStripOwner owner;
    for (int i : {0, 2, 5})
        owner.strips[size_t(i)].SetLinkMask(0b100101);
    // The mask 0b100101 links outputs 0, 2 and 5. Output 2 leaves, so outputs 0 and 5 keep
    // 0b100001 and output 2 gets 0b100.
    owner.Command(2, COutRoute_Dlg::ID_LEAVE_LINK_GROUP);
    const int expected[] = {0b100001, 0b10, 0b100, 0b1000, 0b10000, 0b100001};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(owner.strips[size_t(i)].LinkMask(), expected[i]) << i;
    // Outputs 1 and 6 stay linked; output 3, which left, is linked with nobody (a mask for its
    // id, 4, would link it with output 5).
    std::vector<int> linked = alone;
    // Only output 5 shares a group with a lower output (0); every other output is alone.
    linked[5] = 0;
    EXPECT_EQ(LinkedWith(), linked);
    // Each of the three strips of the old group is synced once with its new mask, in output order.
    EXPECT_EQ(owner.synced,
              (std::vector<std::pair<int, int>>{{0, 0b100001}, {2, 0b100}, {5, 0b100001}}));
    // Not the current output: only the leaver's own button goes unchecked.
    EXPECT_EQ(owner.strips[2].GetSelectCheck(), 0);
    EXPECT_EQ(owner.strips[5].GetSelectCheck(), 1);

    owner.synced.clear();
    // Dissolving from output 5 gives outputs 0 and 5 their own bits back and resets every link
    // group to alone.
    owner.Command(5, COutRoute_Dlg::ID_DISSOLVE_LINK_GROUP);
    for (int i : {0, 5})
        EXPECT_EQ(owner.strips[size_t(i)].LinkMask(), 1 << i);
    EXPECT_EQ(LinkedWith(), alone);
    EXPECT_EQ(owner.synced, (std::vector<std::pair<int, int>>{{0, 1}, {5, 0b100000}}));
    EXPECT_EQ(owner.strips[0].GetSelectCheck(), 1); // the current output keeps its check
    EXPECT_EQ(owner.strips[5].GetSelectCheck(), 0);

    // From a fresh load, outputs 1 and 2 dissolved: each alone again, output 2 not linked with
    // output 3.
    owner.data.InitLinkTable();
    // After the reload, outputs 0 and 1 (the first two channels) form a group, and output 0
    // dissolves it.
    for (int i : {0, 1})
        owner.strips[size_t(i)].SetLinkMask(0b11);
    owner.Command(0, COutRoute_Dlg::ID_DISSOLVE_LINK_GROUP);
    EXPECT_EQ(LinkedWith(), alone);
    EXPECT_EQ(IsOutputLinked(1), 0);
    // A numbered group of the link buttons beside them stays its own.
    OutputLinkTable.group[3] = OutputLinkTable.group[7] = LinkGroupId(1);
    // The group written by hand for outputs 3 and 7 is left untouched when output 1 leaves, so
    // entry 7 still points to 3.
    owner.Command(1, COutRoute_Dlg::ID_LEAVE_LINK_GROUP);
    linked = alone;
    linked[7] = 3;
    EXPECT_EQ(LinkedWith(), linked);

    // The strips of outputs 9..12 do nothing.
    owner.strips[9].SetLinkMask(0b11000000000);
    // Strip 9 is one of the last strips. Its command leaves a two-bit mask as it was.
    owner.Command(9, COutRoute_Dlg::ID_DISSOLVE_LINK_GROUP);
    EXPECT_EQ(owner.strips[9].LinkMask(), 0b11000000000);
}

TEST(LinkGroupCommands, NewGroupCommandRunsTheDialogAndPostsTheGroup) {
    InstallArtwork();
    g_nLanguage = 0;
    LinkStripOwner owner;
    // The answerer takes the dialog's place while it runs modally: it moves Channel5 in and
    // presses OK. Any other modal request is answered with IDCANCEL.
    ScopedModalAnswerer answerer([](const ModalRequest& request) {
        auto* dlg = dynamic_cast<CJoDeSet_Dlg*>(request.dialog);
        if (!dlg) return IDCANCEL;
        SelectOperable(*dlg, {5});
        dlg->OnMessage(WM_COMMAND, CJoDeSet_Dlg::IDC_MOVE, 0);
        dlg->OnMessage(WM_COMMAND, IDOK, 0);
        return IDOK;
    });
    // Creating a group from strip 2 with Channel5 gives strips 2 and 4 the mask 0b10100, just as
    // the dialog test did.
    owner.Command(2, COutRoute_Dlg::ID_CREATE_LINK_GROUP);
    EXPECT_EQ(owner.strips[2].LinkMask(), 0b10100);
    EXPECT_EQ(owner.strips[4].LinkMask(), 0b10100);
    ASSERT_TRUE(owner.WaitFor(COutRoute_Dlg::kMsgLinkGroups, 1));
    EXPECT_EQ(owner.Of(1326)[0].wParam, 2u);
    // A join command from strip 10 opens no dialog, so the answerer still holds only the first
    // request.
    owner.Command(10, COutRoute_Dlg::ID_JOIN_LINK_GROUP); // no dialog from output 11
    EXPECT_EQ(answerer.Requests().size(), 1u);
}

TEST(ChannelPairDialog, TextsByPair) {
    InstallArtwork();
    struct PairCase {
        int pair;
        const char* first;
        const char* second;
        const char* caption;
    };
    // Pair 3 has no channel pair, so both radio labels are empty and the caption is the plain
    // "Link".
    const PairCase cases[] = {
        {0, "CH1 be applied?", "CH2 be applied? ", "Linking of CH1 and CH2 channel"},
        {1, "CH3 be applied? ", "CH4 be applied? ", "Linking of CH3 and CH4 channel"},
        {3, "", "", "Link"},
    };
    for (const PairCase& c : cases) {
        CCH_Link_Dlg dlg;
        dlg.m_nPair = c.pair;
        // The radios and the caption are checked from inside the modal run, and Return then ends
        // it. The first radio is checked on opening, which gives m_nApplyChannel 0.
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            auto* first = qobject_cast<QRadioButton*>(dlg.GetDlgItem(CCH_Link_Dlg::IDC_FIRST));
            auto* second = qobject_cast<QRadioButton*>(dlg.GetDlgItem(CCH_Link_Dlg::IDC_SECOND));
            EXPECT_EQ(first->text(), c.first);
            EXPECT_EQ(second->text(), c.second);
            EXPECT_TRUE(first->isChecked());
            EXPECT_FALSE(second->isChecked());
            EXPECT_EQ(request.dialog->windowTitle(), c.caption);
            if (c.pair == 1) SaveGrab(dlg.grab().toImage(), "channel-pair-link.png");
            QTest::keyClick(request.dialog, Qt::Key_Return);
            return request.dialog->result();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nApplyChannel, 0);
    }
    CCH_Link_Dlg dlg; // the second radio gives 1
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        // Clicking at (4, 6) lands near the left edge of the second radio, then OK is clicked, so
        // the dialog stores 1.
        QTest::mouseClick(dlg.GetDlgItem(CCH_Link_Dlg::IDC_SECOND), Qt::LeftButton, {},
                          QPoint(4, 6));
        qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
        return request.dialog->result();
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nApplyChannel, 1);
}

TEST(JoinGroupDialog, AnswersByButtonAndKey) {
    InstallArtwork();
    struct JoinCase {
        int language;
        std::array<int, 4> enable;
        int action; // 0 Esc, 5 close box, 6 Enter, 1..4 click that group's button
        int group;
        int result;
    };
    // Clicking group 2's button while it is disabled does nothing, so the dialog is cancelled with
    // group 0. Enter with all buttons enabled gives group 4, and a click on an enabled button
    // gives its own number.
    const JoinCase cases[] = {
        {0, {1, 1, 1, 1}, 0, 0, IDCANCEL}, {1, {1, 1, 1, 1}, 5, 0, IDCANCEL},
        {0, {1, 1, 1, 1}, 6, 4, IDOK},     {1, {1, 0, 1, 1}, 2, 0, IDCANCEL},
        {0, {0, 1, 1, 0}, 3, 3, IDOK},     {0, {1, 1, 1, 1}, 1, 1, IDOK},
    };
    for (const JoinCase& c : cases) {
        g_nLanguage = c.language;
        CChangeGroupNum dlg;
        // The enable flags are set before DoModal, so the button states checked inside the modal
        // run come from them.
        dlg.m_bEnable = c.enable;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            for (int g = 1; g <= 4; ++g)
                EXPECT_EQ(dlg.GroupButton(g)->isEnabled(), c.enable[size_t(g - 1)] != 0);
            EXPECT_EQ(dlg.windowTitle(), c.language == 1 ? QString::fromUtf8("加入联调组")
                                                         : QStringLiteral("Join Group"));
            EXPECT_EQ(dlg.Prompt().GetWindowText(),
                      c.language == 1
                          ? QString::fromUtf8("请选择要加入的联调组:")
                          : QStringLiteral("Please select the group you want to join:"));
            if (c.action == 0 && c.language == 0)
                SaveGrab(dlg.grab().toImage(), "join-group-en.png");
            if (c.action == 5) SaveGrab(dlg.grab().toImage(), "join-group-zh.png");
            // The result is preset to IDCANCEL, so an action that does not end the dialog is still
            // read as a cancel.
            request.dialog->setResult(IDCANCEL);
            if (c.action == 0) QTest::keyClick(request.dialog, Qt::Key_Escape);
            if (c.action == 5) request.dialog->close();
            if (c.action == 6) QTest::keyClick(request.dialog, Qt::Key_Return);
            if (c.action >= 1 && c.action <= 4)
                QTest::mouseClick(dlg.GroupButton(c.action), Qt::LeftButton);
            const int result = request.dialog->result();
            // Escape and the close box reject the dialog, and the QDialog::Rejected result is
            // mapped to IDCANCEL.
            return result == QDialog::Rejected ? IDCANCEL : result;
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.action;
        EXPECT_EQ(dlg.m_nGroup, c.group) << c.action;
    }
    // The language is set back to 0 for later tests.
    g_nLanguage = 0;
}

} // namespace
