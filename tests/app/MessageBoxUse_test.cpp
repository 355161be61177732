#include "DataDefine.h"
#include "FirmwareUpdate.h"
#include "KTVCommand.h"
#include "MessageBoxSeam.h"
#include "MsgBox.h"
#include "TOLMARView.h"
#include "Texts.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs with the language flag of the parameter.
class LanguageTest : public ::testing::TestWithParam<int> {
protected:
    bool Chinese() const { return GetParam() == 1; }

private:
    LanguageGuard m_language{GetParam()};
};

} // namespace

// The model and the link raise their boxes through AfxMessageBox: each is this dialog, titled by
// its code.
TEST_P(LanguageTest, BoxesOfTheModelAndTheLinkAreTheProgramsDialog) {
    MessageBoxSeam seam([](CMessageBox& box) {
        QTest::mouseClick(BoxButton(box, IDOK), Qt::LeftButton);
        return -1;
    });
    uint8_t field[4] = {};
    EXPECT_FALSE(StringToBuffer(field, sizeof field, "too long for the field"));

    CKTVCommand queue;
    CFirmwareUpdate update(queue);
    UpdateFilePath.Set(QDir::temp().filePath("no-such-update-file.bin"));
    EXPECT_EQ(update.LoadUpdateFile(), 0);

    ASSERT_EQ(seam.seen.size(), 2u);
    const QString prompt = Chinese() ? "提示" : "Prompting";
    EXPECT_EQ(seam.seen[0].title, prompt);
    EXPECT_EQ(seam.seen[0].text, Chinese() ? "字符长度错误!" : "Char len error!");
    EXPECT_EQ(seam.seen[1].title, prompt);
    EXPECT_EQ(seam.seen[1].text, Chinese() ? "更新文件错误!" : "Update file error!");
    UpdateFilePath.Set(QString());
}

// The windows' entry: owner, caption and language do not count; the code names the title and
// the time-out.
TEST_P(LanguageTest, TimedMessageBoxShowsThroughTheSameBox) {
    MessageBoxSeam seam([](CMessageBox& box) {
        EXPECT_TRUE(box.IsTimerRunning(CMessageBox::kTimeoutTimer));
        box.OnTimer(CMessageBox::kTimeoutTimer);
        return -1;
    });
    QWidget owner;
    EXPECT_EQ(TimedMessageBox(&owner, "Saved", "Some caption", MB_OK, 1 - GetParam(), 2000), IDOK);
    EXPECT_EQ(TimedMessageBox(nullptr, "Sure?", "Some caption", MB_YESNO, 0, 2001), IDNO);
    EXPECT_EQ(TimedMessageBox(nullptr, "Later", "Some caption", MB_OKCANCEL, 0, 1500), IDCANCEL);
    ASSERT_EQ(seam.seen.size(), 3u);
    EXPECT_EQ(seam.seen[0].title, Chinese() ? "提示" : "Prompting");
    EXPECT_EQ(seam.seen[1].title, Chinese() ? "警告" : "Warning");
    EXPECT_EQ(seam.seen[2].title, "ORVEKR9Z");
}

// The self-closing window ends the box it opened by its own timer: nothing reaches the window
// that has the focus.
TEST_P(LanguageTest, SelfClosingWindowClosesItsOwnBox) {
    QWidget view;
    QLineEdit focused(&view);
    view.show();
    focused.setFocus();
    CMsgBox msgBox;
    EXPECT_TRUE(msgBox.Create(&view));
    EXPECT_FALSE(msgBox.Create(&view)) << "a second create does nothing";
    EXPECT_EQ(msgBox.parentWidget(), &view);
    EXPECT_EQ(msgBox.objectName(), "{62BAB41D-B6BB-402C-89EF-5B86830DF68C}");
    EXPECT_EQ(msgBox.GetDlgCtrlID(), 1000);
    EXPECT_TRUE(msgBox.isHidden());

    int enterPresses = 0;
    QObject::connect(&focused, &QLineEdit::returnPressed, [&] { ++enterPresses; });
    MessageBoxSeam seam([&](CMessageBox& box) {
        EXPECT_TRUE(msgBox.IsTimerRunning(CMsgBox::kCloseTimer));
        EXPECT_FALSE(box.IsTimerRunning(CMessageBox::kTimeoutTimer)) << "code 0 never times out";
        msgBox.OnTimer(CMsgBox::kCloseTimer);
        EXPECT_FALSE(box.isVisible());
        return -1;
    });
    EXPECT_EQ(msgBox.Show("Done"), IDOK);
    ASSERT_EQ(seam.seen.size(), 1u);
    EXPECT_EQ(seam.seen[0].type, MB_OK);
    EXPECT_EQ(seam.seen[0].code, 0);
    EXPECT_EQ(seam.seen[0].title, "ORVEKR9Z");
    EXPECT_FALSE(msgBox.IsTimerRunning(CMsgBox::kCloseTimer));
    EXPECT_EQ(enterPresses, 0);
    msgBox.OnTimer(CMsgBox::kCloseTimer); // a late tick with no box open does nothing
}

// Grabs of the box in the language, written to the build folder: a light dialog with dark
// text and its buttons.
TEST_P(LanguageTest, BoxLooksFinished) {
    struct Shot {
        const char* name;
        TextPair text;
        UINT type;
        int code;
    };
    const Shot shots[] = {
        {"ok", TextUsbConnectFail, MB_OK, 2000},
        {"yesno", TextPeqToGeq, MB_YESNO, Chinese() ? -2 : -3},
        {"okcancel", TextRestoreAllEq, MB_OKCANCEL, Chinese() ? -4 : -5},
        {"quit", TextNotConnected, CMessageBox::kButtonSetQuit, 0},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        CMessageBox box(s.text.Text(GetParam()), s.type, "ORVEKR9Z", s.code);
        box.Create();
        const QImage image = box.grab().toImage();
        const QString file =
            QDir(QCoreApplication::applicationDirPath())
                .filePath(QString("messagebox_%1_%2.png").arg(s.name, Chinese() ? "zh" : "en"));
        EXPECT_TRUE(image.save(file));

        EXPECT_EQ(image.size(), QSize(320, 146)) << "183 x 78 dialog units at 9 pt";
        EXPECT_EQ(QColor(image.pixel(3, 3)), QColor(227, 228, 238));
        EXPECT_EQ(QColor(image.pixel(image.width() - 3, image.height() - 3)),
                  QColor(227, 228, 238));
        // Dark text in the text band, the background above it.
        int dark = 0;
        for (int y = 45; y < 100; ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 110;
        EXPECT_GT(dark, 30);
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(QColor(image.pixel(x, 20)), QColor(227, 228, 238)) << x;
        // Each visible button differs from the background.
        for (int id : {IDOK, IDCANCEL}) {
            QPushButton* button = BoxButton(box, id);
            if (button->isHidden()) continue;
            const QPoint edge = button->geometry().topLeft() + QPoint(button->width() / 2, 1);
            EXPECT_NE(QColor(image.pixel(edge)), QColor(227, 228, 238)) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Chinese" : "English";
                         });

TEST(MainView, ConstructsOffscreenWithoutControls) {
    CTOLMARView view;
    EXPECT_TRUE(view.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(view.findChildren<CMsgBox*>().isEmpty()) << "its window comes at the first update";
}
