// The delay-unit panel: its place and buttons, the latching unit buttons and message 9049, the
// faces of both languages, Enter and Escape, and its grabs in both languages.

#include "DelayDlg.h"
#include "DialogHost.h"
#include "GrabFile.h"
#include "LinkState.h"
#include "WidgetApplication.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The three latching unit buttons in ms, cm, inch order. States and UnitFaces report in this
// order, and the unit posted for each is its place counted from 1: ms 1, cm 2, inch 3.
constexpr int kUnitIds[3] = {CDelayDlg::IDC_UNIT_MS, CDelayDlg::IDC_UNIT_CM,
                             CDelayDlg::IDC_UNIT_INCH};

// Each test gets a fresh RecordingPage with a hidden CDelayDlg child. Tests that click, send keys
// or grab call Show first.
class DelayDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_nLanguage = 0;
        m_page.resize(200, 480);
        m_dlg = new CDelayDlg(&m_page);
        // As the output page sets it up: a child at (13, 241), 130 x 211 pixels, hidden.
        m_dlg->Create();
        m_dlg->MoveWindow(QRect(13, 241, 130, 211));
        m_dlg->hide();
    }
    // g_nLanguage is a global that some tests set to 1, so it is put back to English here to keep
    // later tests from starting in Chinese.
    void TearDown() override { g_nLanguage = 0; }

    void Show() {
        m_page.show();
        m_dlg->show();
        // Lets the shown page and panel process their pending events before any click, key or grab
        // reaches them.
        QCoreApplication::processEvents();
    }
    void Click(int id) {
        CBitButton* button = m_dlg->Button(id);
        // Clicks at the button's own centre, so the press lands inside it whatever the button's
        // size.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The faces the three unit buttons show (pointer away).
    std::vector<UINT> UnitFaces() {
        std::vector<UINT> faces;
        for (int id : kUnitIds) {
            // Clearing hover first makes the face depend on the latched state alone, e.g. ms reads
            // 4320 unchecked and 4322 checked.
            m_dlg->Button(id)->SetHover(false);
            faces.push_back(m_dlg->Button(id)->CurrentFaceId());
        }
        return faces;
    }
    std::vector<int> States() const {
        return {m_dlg->GetUnitMs(), m_dlg->GetUnitCm(), m_dlg->GetUnitInch()};
    }
    using Msg = RecordingPage::Message;
    // The one message a unit click should post: kMsgDelayUnit, with the panel's control id as
    // wParam and the unit as lParam. Clicking cm, for example, gives Unit(2).
    Msg Unit(int unit) const {
        return {CDelayDlg::kMsgDelayUnit, WPARAM(m_dlg->GetDlgCtrlID()), LPARAM(unit)};
    }

    RecordingPage m_page;
    CDelayDlg* m_dlg = nullptr; // owned by the page
};

} // namespace

TEST_F(DelayDlgTest, ButtonsSitWhereTheTemplatePutsThemAndTheSecondPictureIsHidden) {
    EXPECT_EQ(m_dlg->geometry(), QRect(13, 241, 130, 211));
    EXPECT_EQ(m_dlg->GetDlgCtrlID(), CDelayDlg::IDD);
    // "MS Sans Serif" 8: 1.5 x 1.625 pixels per dialog unit.
    const struct {
        int id;
        QPoint place;
    } cases[] = {{2819, {17, 36}},
                 {2820, {17, 68}},
                 {2821, {17, 102}},
                 {2851, {17, 158}},
                 {2824, {17, 198}}};
    // The ASSERT stops at an id whose GetDlgItem and Button disagree, before its position is read.
    for (const auto& c : cases) {
        ASSERT_EQ(m_dlg->GetDlgItem(c.id), m_dlg->Button(c.id)) << c.id;
        EXPECT_EQ(m_dlg->Button(c.id)->pos(), c.place) << c.id;
    }
    // IDC_PICTURE_2 is both hidden and disabled, so it is neither seen nor clickable.
    CBitButton* hidden = m_dlg->Button(CDelayDlg::IDC_PICTURE_2);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(hidden->isEnabled());
}

TEST_F(DelayDlgTest, AFreshPanelSelectsNothingUntilThePageSetsMs) {
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(UnitFaces(), (std::vector<UINT>{4320, 4323, 4326}));
    // SetUnitMs changes the state and the ms face to 4322, but unlike a click it posts nothing to
    // the page.
    m_dlg->SetUnitMs(1); // the output page's set-up
    EXPECT_EQ(States(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(UnitFaces(), (std::vector<UINT>{4322, 4323, 4326}));
    EXPECT_TRUE(m_page.Take(CDelayDlg::kMsgDelayUnit).empty());
}

TEST_F(DelayDlgTest, EachUnitButtonLatchesItsUnitAndTellsThePageEveryTime) {
    Show();
    m_dlg->SetUnitMs(1);
    struct Case {
        int id;
        std::vector<int> states;
        std::vector<UINT> faces;
        int unit;
    };
    const Case cases[] = {
        {2820, {0, 1, 0}, {4320, 4325, 4326}, 2},
        {2820, {0, 1, 0}, {4320, 4325, 4326}, 2}, // again: the same unit is posted again
        {2821, {0, 0, 1}, {4320, 4323, 4328}, 3},
        {2819, {1, 0, 0}, {4322, 4323, 4326}, 1},
    };
    for (const Case& c : cases) {
        // Take drains the page's recorded unit messages, so each case sees only the message its
        // own click posted. The repeated cm click shows that a latched unit still posts again.
        Click(c.id);
        EXPECT_EQ(States(), c.states) << c.id;
        EXPECT_EQ(UnitFaces(), c.faces) << c.id;
        EXPECT_EQ(m_page.Take(CDelayDlg::kMsgDelayUnit), std::vector<Msg>{Unit(c.unit)}) << c.id;
    }
    // The picture buttons do nothing.
    for (int id : {CDelayDlg::IDC_PICTURE_1, CDelayDlg::IDC_PICTURE_3}) {
        // The picture buttons leave ms selected and post nothing.
        Click(id);
        EXPECT_EQ(States(), (std::vector<int>{1, 0, 0})) << id;
        EXPECT_TRUE(m_page.Take(CDelayDlg::kMsgDelayUnit).empty()) << id;
    }
}

TEST_F(DelayDlgTest, ALanguageSwitchKeepsTheStatesWithTheOtherLanguagesFaces) {
    Show();
    m_dlg->SetUnitMs(1);
    Click(CDelayDlg::IDC_UNIT_CM);
    g_nLanguage = 1;
    // Setting the same states again after the language change is what swaps every face to the
    // Chinese set. Cm stays checked, now 4335, and the other buttons change too (2851 to 1166,
    // 2824 to 1138).
    m_dlg->SetUnitStates(m_dlg->GetUnitMs(), m_dlg->GetUnitCm(), m_dlg->GetUnitInch());
    EXPECT_EQ(States(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(UnitFaces(), (std::vector<UINT>{4330, 4335, 4336}));
    EXPECT_EQ(m_dlg->Button(2851)->CurrentFaceId(), 1166u);
    EXPECT_EQ(m_dlg->Button(2824)->CurrentFaceId(), 1138u);
    g_nLanguage = 0;
    m_dlg->SetUnitStates(m_dlg->GetUnitMs(), m_dlg->GetUnitCm(), m_dlg->GetUnitInch());
    EXPECT_EQ(UnitFaces(), (std::vector<UINT>{4320, 4325, 4326}));
    EXPECT_EQ(m_dlg->Button(2851)->CurrentFaceId(), 1169u);
    EXPECT_EQ(m_dlg->Button(2824)->CurrentFaceId(), 1142u);
}

TEST_F(DelayDlgTest, EnterAndEscapeOnlyFocusThePanel) {
    Show();
    m_dlg->SetUnitMs(1);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dlg, &press);
        // An accepted press means the panel consumed the key itself. The panel must stay visible,
        // the states must not change, and no unit message may follow.
        EXPECT_TRUE(press.isAccepted()) << key;
        EXPECT_TRUE(m_dlg->isVisible()) << key;
        EXPECT_EQ(States(), (std::vector<int>{1, 0, 0})) << key;
    }
    EXPECT_TRUE(m_page.Take(CDelayDlg::kMsgDelayUnit).empty());
}

TEST_F(DelayDlgTest, GrabsShowTheDarkPanelWithTheSelectedUnitStandingOut) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        // Cm is latched before Show, so the grab shows it selected in each language.
        m_dlg->SetUnitStates(0, 1, 0);
        Show();
        for (int id : kUnitIds)
            m_dlg->Button(id)->SetHover(false);
        const QImage image = m_dlg->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab matches the 130 x 211 size given by MoveWindow in SetUp.
        ASSERT_EQ(image.size(), QSize(130, 211));
        EXPECT_TRUE(SaveGrab(image, language ? "delay-unit-zh.png" : "delay-unit-en.png"));
        // The dark panel family.
        EXPECT_LT(ColourDistance(image.pixelColor(1, 1), kPanelGround), 12) << language;
        // The selected cm button differs clearly from the unselected ms and inch ones, which
        // look alike.
        const auto face = [&](int id) {
            return MeanColour(image, m_dlg->Button(id)->geometry().adjusted(2, 2, -2, -2));
        };
        // The selected cm face must stand at least 40 away in colour from ms, while the unselected
        // ms and inch faces stay within 12 of each other.
        EXPECT_GT(ColourDistance(face(2820), face(2819)), 40) << language;
        EXPECT_LT(ColourDistance(face(2819), face(2821)), 12) << language;
        // No placeholder anywhere: its stripes are dark red.
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts strongly red pixels (red above 120, green and blue below 40). A single
                // one fails the check for that language.
                red += c.red() > 120 && c.green() < 40 && c.blue() < 40;
            }
        EXPECT_EQ(red, 0) << language;
    }
}
