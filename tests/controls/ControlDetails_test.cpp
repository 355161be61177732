/*
 * Tests the smaller behaviours of CNumEdit, its overlay CSpinBtn and CBitmapSlider, each placed on
 * a ControlPanel that records the messages its controls send. DetailTest builds one field with id
 * 2817, range 0..1920 and value 960, then moves the focus to a plain line edit. Every test
 * therefore starts with the field unfocused and with an empty message record. The free tests build
 * their own controls: spin buttons from style bits, a slider, and Chinese-language fields.
 */
#include "BitmapSlider.h"
#include "ControlFaces.h"
#include "ControlFixture.h"
#include "LinkState.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "SpinBtn.h"

#include <QLineEdit>
#include <QWheelEvent>

// The smaller behaviours of the numeric field, the overlay button and the slider.
namespace {

class DetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // English texts for every fixture test; TearDown sets the language back in case a test
        // changes it.
        g_nLanguage = 0;
        edit = new CNumEdit(&panel);
        edit->SetDlgCtrlID(2817);
        edit->setGeometry(10, 10, 93, 20);
        edit->SetRange(0, 1920);
        edit->SetValueType(0);
        edit->SetValue(960);
        elsewhere = new QLineEdit(&panel);
        elsewhere->move(10, 150);
        panel.ShowActive();
        // The focus starts elsewhere, so the tests that focus the field see a real focus change.
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        // The pending events are flushed before clearing, so Commands() counts only what the test
        // itself causes.
        panel.messages.clear();
    }
    void TearDown() override { g_nLanguage = 0; }

    ControlPanel panel;
    CNumEdit* edit = nullptr;
    QLineEdit* elsewhere = nullptr;
};

// The field shows 960 as "10.000", so typed 5 becomes 5 × 96 = 480. The test expects exactly one
// WM_COMMAND from id 2817 and the text reformatted to three decimals.
TEST_F(DetailTest, GetDelayValueCommitsTheTypedDelay) {
    edit->setFocus();
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(edit->GetDelayValue(), 480);
    EXPECT_EQ(panel.Commands(2817), 1);
    EXPECT_EQ(edit->text(), "5.000");
}

TEST_F(DetailTest, DoubleClickSelectsTheWholeText) {
    edit->setFocus();
    edit->deselect();
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    // The whole text is the initial 960 shown as "10.000" with value type 0.
    EXPECT_EQ(edit->selectedText(), "10.000");
}

// A field with value type 20 and unit "s" draws black text while unfocused, whereas the fixture
// field draws white. Once focused, the field turns white on black.
TEST_F(DetailTest, AdvancedSettingsFieldsAreDarkOnLightWhenNotFocused) {
    auto* field = new CNumEdit(&panel);
    field->SetDlgCtrlID(3582);
    field->setGeometry(10, 60, 60, 20);
    field->SetRange(0, 80);
    field->SetValueType(20, "s");
    field->SetStep(1.0);
    field->SetValue(30);
    field->show();
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
    field->setFocus();
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::black));
}

// For a read-only field, the overlay's active state follows the field's focus and returns to
// StateIdle once the focus moves away.
TEST_F(DetailTest, ReadOnlyFieldActivatesItsOverlayWhileFocused) {
    edit->CreateOverlaySpin(4016);
    CSpinBtn* button = edit->OverlaySpin();
    edit->SetReadOnly(true);
    edit->setFocus();
    EXPECT_TRUE(button->IsActive());
    EXPECT_EQ(button->GetState(), CSpinBtn::StateActive);
    elsewhere->setFocus();
    EXPECT_FALSE(button->IsActive());
    EXPECT_EQ(button->GetState(), CSpinBtn::StateIdle);
}

// A Right key on the overlay hands the focus back to the field.
TEST_F(DetailTest, OverlayKeysGiveTheFocusBackAndTheWheelWaitsForAClick) {
    edit->CreateOverlaySpin(4016);
    CSpinBtn* button = edit->OverlaySpin();
    button->SetBitmaps(kFaceSpinIdle, kFaceSpinLeft, kFaceSpinActive, kFaceSpinRight);
    edit->SetReadOnly(true);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Right);
    EXPECT_TRUE(edit->hasFocus());

    QWheelEvent wheel(QPointF(40, 10), button->mapToGlobal(QPointF(40, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event starts unaccepted, so isAccepted() afterwards shows that the button took the wheel
    // turn. It does so without counting as a click.
    wheel.setAccepted(false);
    QCoreApplication::sendEvent(button, &wheel);
    EXPECT_TRUE(wheel.isAccepted()) << "swallowed before the first click";
    EXPECT_FALSE(button->IsClicked());
}

// BS_TOP and BS_PUSHBUTTON both give owner drawing, auto checkbox gives standard drawing and auto
// radio gives none. The grab only checks that each mode paints.
TEST(SpinBtnModes, StyleBitsChooseTheDrawing) {
    struct Case {
        DWORD style;
        CSpinBtn::DrawMode mode;
    };
    for (Case c : {Case{WS_CHILD | BS_TOP, CSpinBtn::DrawOwner},
                   Case{WS_CHILD | BS_AUTOCHECKBOX, CSpinBtn::DrawStandard},
                   Case{WS_CHILD | BS_AUTORADIOBUTTON, CSpinBtn::DrawNone},
                   Case{WS_CHILD | BS_PUSHBUTTON, CSpinBtn::DrawOwner}}) {
        CSpinBtn button;
        SetWindowStyle(&button, c.style);
        // The mode is read after PreSubclassWindow, which runs once the style bits are set.
        button.PreSubclassWindow();
        EXPECT_EQ(button.GetDrawMode(), c.mode) << std::hex << c.style;
        button.resize(60, 20);
        (void)button.grab(); // every mode paints without trouble
    }
}

// SetRange(10, 66) keeps the minimum at 0 and takes only the maximum, and SetPos(-5) is clamped up
// to that minimum.
TEST(SliderDetails, MinimumStaysZeroAndTheFocusMessageTakesTheFocus) {
    ControlPanel panel;
    auto* slider = new CBitmapSlider(&panel);
    slider->SetDlgCtrlID(2816);
    slider->resize(100, 20);
    slider->SetRange(10, 66);
    EXPECT_EQ(slider->GetRangeMin(), 0);
    EXPECT_EQ(slider->GetRangeMax(), 66);
    slider->SetPos(-5);
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(slider->SetPageSize(20), 13);
    auto* other = new QLineEdit(&panel);
    other->move(0, 50);
    panel.ShowActive();
    other->setFocus();
    // The private focus message alone moves the focus from the other edit to the slider and
    // switches on its focus look.
    SendMessage(slider, CBitmapSlider::kMsgTakeFocus);
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_TRUE(slider->GetFocusLook());
    // Setting bitmap 0 for channel and thumb still reports success, and the grab then paints with
    // no bitmaps.
    EXPECT_TRUE(slider->SetBitmapChannel(0));
    EXPECT_TRUE(slider->SetBitmapThumb(0));
    (void)slider->grab(); // nothing to draw, nothing breaks
}

// With g_nLanguage 1, a level field with offset 60 at value 0 shows the Chinese end text. A
// distance field in "CM" at 96 shows "35厘米".
TEST(ChineseFields, EndTextsAndUnitsDrawInChinese) {
    g_nLanguage = 1;
    ControlPanel panel;
    auto* level = new CNumEdit(&panel);
    level->setGeometry(10, 10, 80, 22);
    level->setFont(QFont("Noto Sans CJK SC", 10));
    level->SetRange(0, 66);
    level->SetStep(1);
    level->SetOffset(60);
    level->SetValueType(25);
    level->SetValue(0);
    auto* distance = new CNumEdit(&panel);
    distance->setGeometry(10, 40, 80, 22);
    distance->setFont(QFont("Noto Sans CJK SC", 10));
    distance->SetRange(0, 960);
    distance->SetValueType(1, "CM");
    distance->SetValue(96);
    panel.ShowActive();
    EXPECT_EQ(level->text(), "关闭");
    EXPECT_EQ(distance->text(), "35厘米");
    const QImage image = panel.grab().toImage();
    image.save("numedit_chinese.png");
    int ink = 0;
    // The loops cover the level field's own rectangle, (10, 10) sized 80 × 22, counting light
    // pixels against the dark panel.
    for (int x = 10; x < 90; ++x)
        for (int y = 10; y < 32; ++y)
            ink += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the Chinese end text is drawn";
    // EXPECT failures do not leave the test, so this reset always runs.
    g_nLanguage = 0;
}

} // namespace
