/*
 * Checks how CDialog builds a Qt dialog from a DialogTemplate. DialogUnitsOf turns a dialog id and
 * font size into x and y factors. Create converts each row's dialog-unit rectangle to pixels, then
 * either makes a standard Qt control for the row's class and style or places a widget attached
 * beforehand with AttachControl. The ModalSeam tests show DoModal and AfxMessageBox going through
 * a ScopedModalAnswerer when one is installed, so tests can answer them without a running event
 * loop, and RunModal turning QDialog results into button codes.
 */
#include "AfxMessageBox.h"
#include "Dialog.h"
#include "ModalSeam.h"
#include "WidgetApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Two controls that touch in dialog units, one hidden and disabled.
DialogTemplate SmallTemplate(int id, int fontPoints) {
    // Row 1003 lacks WS_VISIBLE and carries WS_DISABLED, so it is the hidden, disabled control;
    // row 1001 ends at x 23, exactly where row 1002 begins.
    return DialogTemplate{
        id,
        fontPoints,
        QSize(100, 40),
        "Small",
        {
            {1001, "Static", QRect(3, 5, 20, 8), WS_CHILD | WS_VISIBLE, 0, "Gain"},
            {1002, "Edit", QRect(23, 5, 30, 8), WS_CHILD | WS_VISIBLE, 0, "12"},
            {1003, "Button", QRect(7, 21, 41, 13), WS_CHILD | BS_AUTOCHECKBOX | WS_DISABLED, 0,
             "On"},
        }};
}

// One expected outcome per dialog id and font size: the unit factors, the pixel rectangles of rows
// 1001 and 1002, and the dialog's pixel size.
struct ScaleCase {
    int dialogId;
    int fontPoints;
    double x, y;
    QRect first, second; // pixel rectangles of 1001 and 1002
    QSize size;
};

class DialogFactors : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DialogFactors, ControlsSitAtTheConvertedPixelRectangles) {
    const ScaleCase& c = GetParam();
    const DialogUnitScale scale = DialogUnitsOf(c.dialogId, c.fontPoints);
    EXPECT_DOUBLE_EQ(scale.x, c.x);
    EXPECT_DOUBLE_EQ(scale.y, c.y);

    CDialog dialog(SmallTemplate(c.dialogId, c.fontPoints));
    dialog.Create();
    // The size is the template's 100 × 40 times the factors, so factors 1.5 and 1.75 give 150 ×
    // 70.
    EXPECT_EQ(dialog.size(), c.size);
    QWidget* label = dialog.GetDlgItem(1001);
    QWidget* edit = dialog.GetDlgItem(1002);
    ASSERT_TRUE(label && edit);
    // For Dialog101Font8, (3,5,20,8) gives left 4.5→5, top 8.75→9, right 34.5→35 and bottom
    // 22.75→23, hence QRect(5, 9, 30, 14).
    EXPECT_EQ(label->geometry(), c.first);
    EXPECT_EQ(edit->geometry(), c.second);
    // Both edges are rounded from the same dialog-unit coordinate 23, so label right() + 1 equals
    // edit left; for factor 1.5 both come from 34.5→35.
    EXPECT_EQ(label->geometry().right() + 1, edit->geometry().left()) << "touching stays touching";
}

// Rectangles: (3,5,20,8) and (23,5,30,8) in dialog units; edges rounded half away from zero.
INSTANTIATE_TEST_SUITE_P(
    AllFactorSets, DialogFactors,
    ::testing::Values(
        ScaleCase{101, 8, 1.5, 1.75, QRect(5, 9, 30, 14), QRect(35, 9, 45, 14), QSize(150, 70)},
        ScaleCase{136, 7, 1.25, 1.5, QRect(4, 8, 25, 12), QRect(29, 8, 37, 12), QSize(125, 60)},
        ScaleCase{967, 8, 2.0, 2.0, QRect(6, 10, 40, 16), QRect(46, 10, 60, 16), QSize(200, 80)},
        ScaleCase{500, 7, 1.25, 1.5, QRect(4, 8, 25, 12), QRect(29, 8, 37, 12), QSize(125, 60)},
        ScaleCase{500, 8, 1.5, 1.625, QRect(5, 8, 30, 13), QRect(35, 8, 45, 13), QSize(150, 65)},
        ScaleCase{500, 9, 1.75, 1.875, QRect(5, 9, 35, 15), QRect(40, 9, 53, 15), QSize(175, 75)},
        ScaleCase{500, 10, 1.75, 2.0, QRect(5, 10, 35, 16), QRect(40, 10, 53, 16), QSize(175, 80)}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        // Names look like Dialog500Font8; each id and font pair appears only once, so the
        // generated names stay unique as gtest requires.
        return "Dialog" + std::to_string(info.param.dialogId) + "Font" +
               std::to_string(info.param.fontPoints);
    });

// Plain CWnd widget used as a member control, which the dialog places instead of creating a
// control of its own.
class MemberPanel : public CWnd<QWidget> {};

TEST(Dialog, RowsCreateStandardControlsOrPlaceMembers) {
    DialogTemplate tpl = SmallTemplate(500, 8);
    tpl.items.push_back({1004, "Button", QRect(50, 21, 40, 13), WS_CHILD | WS_VISIBLE, 0, "OK"});
    tpl.items.push_back(
        {1005, "Button", QRect(0, 0, 10, 10), WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, "A"});
    tpl.items.push_back({1006, "Button", QRect(0, 0, 10, 10), WS_CHILD | BS_GROUPBOX, 0, "Box"});
    tpl.items.push_back(
        {1007, "CBitmapSlider", QRect(0, 0, 10, 10), WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, ""});
    tpl.items.push_back({1008, "SomethingElse", QRect(0, 0, 10, 10), WS_CHILD, 0, ""});
    // Allocated with new because the dialog becomes its parent, and Qt then deletes it along with
    // the dialog.
    auto* member = new MemberPanel;
    CDialog dialog(tpl);
    // Attached before Create so that Create places this widget at row 1007 rather than building a
    // control for it.
    dialog.AttachControl(1007, member);
    dialog.Create();

    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(1001))->text(), "Gain");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1002))->text(), "12");
    auto* check = qobject_cast<QCheckBox*>(dialog.GetDlgItem(1003));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isEnabled());
    // Hidden because row 1003 has no WS_VISIBLE, while the checkbox type is still kept in the
    // stored style.
    EXPECT_TRUE(check->isHidden());
    EXPECT_EQ(GetStyle(check) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.GetDlgItem(1004)));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog.GetDlgItem(1005)));
    EXPECT_EQ(qobject_cast<QGroupBox*>(dialog.GetDlgItem(1006))->title(), "Box");
    EXPECT_EQ(dialog.GetDlgItem(1007), member);
    EXPECT_EQ(member->parentWidget(), &dialog);
    EXPECT_EQ(member->GetDlgCtrlID(), 1007);
    EXPECT_TRUE(member->GetStyle() & SS_NOTIFY);
    // Row 1007's (0,0,10,10) at factors 1.5 and 1.625 gives 15 × 16.25, rounded to 15 × 16.
    EXPECT_EQ(member->geometry(), QRect(0, 0, 15, 16));
    // An unknown class name still yields some widget for the id.
    ASSERT_TRUE(dialog.GetDlgItem(1008));
}

// Counts OnInitDialog calls to show that a second DoModal does not build the controls again.
class CountingDialog : public CDialog {
public:
    using CDialog::CDialog;
    int inits = 0;

protected:
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
};

TEST(ModalSeam, TestsAnswerDialogsAndMessageBoxesWithoutAnEventLoop) {
    CountingDialog dialog(SmallTemplate(500, 8));
    ScopedModalAnswerer answerer([](const ModalRequest& r) {
        // MB_YESNO message boxes get IDNO and other boxes get IDOK; every dialog request gets
        // IDCANCEL.
        if (r.IsMessageBox()) return r.type == MB_YESNO ? IDNO : IDOK;
        // The dialog is up and can be looked at and clicked before the answer.
        EXPECT_TRUE(r.dialog->isVisible());
        EXPECT_TRUE(r.dialog->findChild<QLineEdit*>());
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.inits, 1) << "controls are created once";
    // An answered dialog is hidden again once DoModal returns.
    EXPECT_FALSE(dialog.isVisible());

    EXPECT_EQ(AfxMessageBox("Data exception?", MB_YESNO, kCaptionPromptEnglish), IDNO);
    // The two dialog requests come first, then the message box at index 2, which keeps its third
    // argument as helpId.
    ASSERT_EQ(answerer.Requests().size(), 3u);
    EXPECT_EQ(answerer.MessageBoxCount(), 1);
    EXPECT_EQ(answerer.Requests()[2].text, "Data exception?");
    EXPECT_EQ(answerer.Requests()[2].helpId, kCaptionPromptEnglish);
}

TEST(ModalSeam, AnswererEndsAndThePreviousHandlerReturns) {
    int appBoxes = 0;
    // App-wide handler that counts boxes and answers IDYES; the comma operator bumps the count
    // before returning.
    SetMessageBoxHandler([&](const QString&, UINT, int) { return ++appBoxes, IDYES; });
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) { return IDNO; });
        EXPECT_TRUE(HasModalAnswerer());
        // While an answerer lives it takes the box, so the app handler is not called and appBoxes
        // stays 0.
        EXPECT_EQ(AfxMessageBox("?", MB_YESNO), IDNO);
    }
    EXPECT_FALSE(HasModalAnswerer());
    EXPECT_EQ(AfxMessageBox("?", MB_YESNO), IDYES);
    EXPECT_EQ(appBoxes, 1);
    // Clears the handler, whose lambda captures the local appBoxes by reference, so later boxes
    // don't reach it.
    SetMessageBoxHandler({});
}

TEST(ModalSeam, ExecResultsMapToButtonCodes) {
    // Without an answerer the dialog runs its own loop; the dialog ends itself right away.
    QDialog accepted;
    QTimer::singleShot(0, &accepted, &QDialog::accept);
    // The zero-delay timer fires once the dialog's own loop starts. Accept maps to IDOK and reject
    // to IDCANCEL, while a code passed to done comes back as given.
    EXPECT_EQ(RunModal(accepted), IDOK);
    QDialog rejected;
    QTimer::singleShot(0, &rejected, &QDialog::reject);
    EXPECT_EQ(RunModal(rejected), IDCANCEL);
    QDialog ended;
    QTimer::singleShot(0, &ended, [&] { ended.done(IDNO); });
    EXPECT_EQ(RunModal(ended), IDNO);
}

} // namespace
