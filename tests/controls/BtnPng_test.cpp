/*
 * Tests a skinned image button that paints one loaded face for each mix of hover, press, check and
 * language. SetUp registers each face as a plain one-colour image under a numeric id, so the
 * colour Probe returns tells which face is showing. The button sits at (10, 10) in a recorder
 * window filled with kGround, which shows wherever the button draws nothing. Standard loads the
 * unchecked and checked sets. Hover moves the pointer to the centre and waits, because the hover
 * state comes after the pointer rests, not on the move itself.
 */
#include "BtnPng.h"
#include "LinkState.h"
#include "SkinTestKit.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QTest>

namespace {

using namespace skin_test;

// Every face has a colour no other face shares, so one probed pixel identifies it. The Z colours
// belong to the set loaded by LoadSixImages and show while g_nLanguage is 1.
const QColor kPngN{220, 0, 0}, kPngH{0, 220, 0}, kPngP{0, 0, 220}, kPngCN{220, 220, 0},
    kPngCH{0, 220, 220}, kPngCP{220, 0, 220}, kPngZN{250, 120, 0}, kPngZH{120, 250, 0},
    kPngZP{0, 120, 250}, kPngZCN{250, 250, 120}, kPngZCH{120, 250, 250}, kPngZCP{250, 120, 250},
    kGround{41, 44, 51};

class BtnPngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids 61201 to 61206 are the faces Standard loads; 61211 to 61216 are the six for
        // LoadSixImages.
        const std::pair<unsigned, QColor> faces[] = {
            {61201, kPngN},  {61202, kPngH},   {61203, kPngP},   {61204, kPngCN},
            {61205, kPngCH}, {61206, kPngCP},  {61211, kPngZN},  {61212, kPngZH},
            {61213, kPngZP}, {61214, kPngZCN}, {61215, kPngZCH}, {61216, kPngZCP}};
        for (const auto& [id, color] : faces)
            PlainFace(id, color, {32, 16}, "png");
        PlainFace(61220, QColor(0, 0, 0, 0), {32, 16}, "png"); // fully transparent
        PlainFace(61221, Qt::white, {50, 30}, "png");          // a bigger face
        // Filling the parent with kGround lets a transparent or missing face be told apart by
        // colour from a drawn one.
        parent.resize(120, 60);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kGround);
        parent.setPalette(palette);
        button.move(10, 10);
        button.SetDlgCtrlID(3001);
    }
    // g_nLanguage is global, and one test switches it, so the value saved at construction is put
    // back after each test.
    void TearDown() override { g_nLanguage.store(m_language); }
    QPoint Centre() const { return button.rect().center(); }
    void Standard() {
        button.LoadStdImage(61201, 61202, 61203);
        button.LoadAltImage(61204, 61205, 61206);
    }
    void Hover() {
        Move(&button, Centre());
        // The pointer rests: the hover report arrives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return button.IsHover(); }));
    }

    // Member initialisers run when the fixture is built, before SetUp and the test body, so this
    // captures the language before any test changes it.
    int m_language = g_nLanguage.load();
    WindowRecorder parent;
    // Declared after parent, so it is built after its parent and destroyed before it.
    CBtnPng button{&parent};
};

TEST_F(BtnPngTest, EveryFaceStateShowsItsOwnFace) {
    Standard();
    EXPECT_EQ(button.size(), QSize(32, 16));
    EXPECT_EQ(Probe(&button), kPngN);
    Move(&button, Centre());
    EXPECT_EQ(Probe(&button), kPngN) << "no hover face before the pointer rests";
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.IsHover(); }));
    EXPECT_EQ(Probe(&button), kPngH);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kPngP);
    // With the left button still held, the drag leaves the button, and the pressed face gives way
    // to the normal one.
    Move(&button, {-3, -3}, Qt::LeftButton);
    EXPECT_EQ(Probe(&button), kPngN) << "pressed and dragged off shows normal";
    Release(&button, {-3, -3});
    EXPECT_EQ(parent.Count(WM_COMMAND), 0) << "released off the button: no click";
    Hover();
    Press(&button, Centre());
    Release(&button, Centre());
    EXPECT_EQ(button.GetCheck(), 0) << "a click never toggles";
    EXPECT_EQ(parent.Count(WM_COMMAND), 1);
    // The pointer still rests on the button after the click, so checking it shows the checked
    // hover face at once.
    button.SetCheck(1);
    EXPECT_EQ(Probe(&button), kPngCH);
    Press(&button, Centre());
    EXPECT_EQ(Probe(&button), kPngCP);
    Release(&button, Centre());
    // Leaving drops the hover, so the checked normal face remains.
    Leave(&button);
    EXPECT_EQ(Probe(&button), kPngCN);
    button.setEnabled(false);
    EXPECT_EQ(Probe(&button), kPngCP) << "no disabled images: the face composed before them";
}

TEST_F(BtnPngTest, TheChineseSetFollowsTheLanguageAtEveryPaint) {
    button.LoadSixImages(61211, 61212, 61213, 61214, 61215, 61216);
    PlainFace(61222, kPngN, {40, 16}, "png");
    // A 40x16 standard normal face replaces the first one and resizes the button, while the six
    // faces loaded before it stay 32x16.
    button.LoadStdImage(61222, 61202, 61203);
    button.LoadAltImage(61204, 61205, 61206);
    EXPECT_EQ(button.size(), QSize(40, 16)) << "the standard normal image gives the size";
    g_nLanguage.store(0);
    EXPECT_EQ(Probe(&button), kPngN);
    g_nLanguage.store(1);
    EXPECT_EQ(Probe(&button), kPngZN);
    const QImage chinese = button.grab().toImage();
    // Column 38 lies past the 32 columns of the Chinese image, so finding its colour there shows
    // it was stretched to 40 pixels.
    EXPECT_EQ(chinese.pixelColor(38, 8), kPngZN) << "stretched to the standard size";
    button.SetCheck(1);
    Hover();
    EXPECT_EQ(Probe(&button), kPngZCH);
    // Nothing is reloaded: the next paint reads the language again and returns to the standard
    // checked hover face.
    g_nLanguage.store(0);
    EXPECT_EQ(Probe(&button), kPngCH);
}

TEST_F(BtnPngTest, TransparentFacesShowThePageBehind) {
    button.LoadStdImage(61220, 61202, 61203);
    EXPECT_EQ(Probe(&button), kGround);
}

// Id 59990 has no face registered in SetUp, so its load fails.
TEST_F(BtnPngTest, AnImageThatFailsToLoadGivesNoSizeAndNoFace) {
    button.resize(33, 17);
    button.LoadStdImage(59990, 61202, 61203);
    EXPECT_EQ(button.size(), QSize(33, 17));
    EXPECT_EQ(Probe(&button), kGround) << "nothing drawn for the missing face";
    Hover();
    // Only the normal face failed; the hover face loaded and still paints.
    EXPECT_EQ(Probe(&button), kPngH);
    CBtnPng other(&parent);
    other.resize(21, 11);
    // The second id is the 50x30 face, yet the size stays 21x11 after the first load fails.
    other.LoadDisabledImages(59991, 61221);
    EXPECT_EQ(other.size(), QSize(21, 11));
}

TEST_F(BtnPngTest, SettingTheSameCheckDoesNothing) {
    Standard();
    CBtnPng partner(&parent);
    button.SetPartners(&partner, nullptr);
    partner.SetHover(true);
    // The button is already unchecked, so the partner keeps the hover set on it above.
    button.SetCheck(0);
    EXPECT_TRUE(partner.IsHover()) << "no partner update";
    button.SetCheck(1);
    // A real change of check reaches the partner, which here ends with its hover cleared.
    button.SetCheck(0);
    EXPECT_FALSE(partner.IsHover());
}

TEST_F(BtnPngTest, FacesAreComposedOnceAtTheFirstPaint) {
    Standard();
    EXPECT_FALSE(button.FacesComposed());
    Probe(&button);
    EXPECT_TRUE(button.FacesComposed());
    // The new images still resize the button to 50x30, but the faces composed at the first paint
    // stay in use.
    button.LoadStdImage(61221, 61221, 61221);
    EXPECT_EQ(button.size(), QSize(50, 30));
    EXPECT_EQ(Probe(&button, {5, 5}), kPngN) << "later images change no face";
}

} // namespace
