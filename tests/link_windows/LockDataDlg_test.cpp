/*
 * Tests CLockDataDlg, a window with a write log and a read log that its Append methods fill. Each
 * append takes the text and two flags: a second argument of 1 adds the elapsed-seconds suffix, a
 * third argument of 1 ends the line, and other values add nothing. ShowMonitor and the clear
 * button both empty the logs. The window is created hidden and is owned by its parent widget.
 */
#include "GrabFile.h"
#include "LinkState.h"
#include "LockDataDlg.h"
#include "WidgetApplication.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

// The raw data monitor: created hidden, two logs with their append operations and a clear button.

namespace {

// The text of the elapsed-seconds suffix: " (延时(秒)=<seconds with six decimals> )".
const QRegularExpression kDelaySuffix(QString::fromUtf8(R"( \(延时\(秒\)=\d+\.\d{6} \))"));

TEST(LockDataDlg, IsCreatedHiddenAndDeletedWithItsOwner) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    // The QPointer turns null when the owner deletes the monitor, which is how the test sees that
    // the parent took ownership.
    QPointer<CLockDataDlg> monitor = new CLockDataDlg(owner.get());
    EXPECT_TRUE(monitor->IsCreated());
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_EQ(monitor->windowTitle(), "Lock");
    EXPECT_EQ(monitor->size(), QSize(833, 438)); // 476 x 219 units at 1.75 x 2
    for (int id :
         {CLockDataDlg::IDC_EDIT_WRITE, CLockDataDlg::IDC_EDIT_READ, CLockDataDlg::IDC_CLEAR,
          CLockDataDlg::IDC_EDIT_SPARE1, CLockDataDlg::IDC_EDIT_SPARE2})
        EXPECT_NE(monitor->GetDlgItem(id), nullptr) << id;
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(monitor->GetDlgItem(CLockDataDlg::IDC_EDIT_WRITE)));
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(monitor->GetDlgItem(CLockDataDlg::IDC_EDIT_READ)));
    // Processing events shows that no queued call makes the window visible after creation.
    QCoreApplication::processEvents();
    EXPECT_FALSE(monitor->isVisible());
    owner.reset();
    EXPECT_TRUE(monitor.isNull());
}

TEST(LockDataDlg, AppendAddsTextDelayAndLineEnd) {
    CLockDataDlg monitor;
    // Appends with a third argument of 0 run on in one line, so "A2 01" and " 04" join to "A2 01
    // 04". The last append gets the suffix but no line end, so splitting on newlines gives exactly
    // three parts.
    monitor.AppendWriteLog("A2 01", 0, 0);
    monitor.AppendWriteLog(" 04", 0, 1);
    monitor.AppendWriteLog("A1", 1, 1);
    monitor.AppendWriteLog("x", 1, 0);
    const QStringList lines = monitor.GetWriteLog().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "A2 01 04");
    EXPECT_TRUE(QRegularExpression("^A1" + kDelaySuffix.pattern() + "$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^x" + kDelaySuffix.pattern() + "$").match(lines[2]).hasMatch())
        << lines[2].toStdString();
    EXPECT_EQ(monitor.GetReadLog(), "");

    // Flags other than 1 add nothing.
    monitor.AppendReadLog("51", 2, 2);
    monitor.AppendReadLog("52", 0, 1);
    // The read log ends with one newline, which comes from the only append with a line-end flag of
    // 1.
    EXPECT_EQ(monitor.GetReadLog(), "5152\n");
}

TEST(LockDataDlg, TheLogScrollsToItsLastLine) {
    CLockDataDlg monitor;
    // Shown and 200 lines long, the read log has a scroll range, and after the appends its bar
    // must sit at the maximum.
    monitor.ShowMonitor();
    for (int i = 0; i < 200; ++i)
        monitor.AppendReadLog(QString::number(i), 0, 1);
    auto* log = qobject_cast<QPlainTextEdit*>(monitor.GetDlgItem(CLockDataDlg::IDC_EDIT_READ));
    ASSERT_GT(log->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
}

TEST(LockDataDlg, ClearAndShowEmptyBothLogs) {
    CLockDataDlg monitor;
    monitor.AppendWriteLog("w", 0, 1);
    monitor.AppendReadLog("r", 0, 1);
    // ShowMonitor empties both logs before showing, so the text appended while hidden is gone.
    monitor.ShowMonitor();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_EQ(monitor.GetWriteLog(), "");
    EXPECT_EQ(monitor.GetReadLog(), "");

    monitor.AppendWriteLog("w", 0, 1);
    monitor.AppendReadLog("r", 0, 1);
    // The clear button empties both logs as well.
    QTest::mouseClick(monitor.GetDlgItem(CLockDataDlg::IDC_CLEAR), Qt::LeftButton);
    EXPECT_EQ(monitor.GetWriteLog(), "");
    EXPECT_EQ(monitor.GetReadLog(), "");
}

// A light window on the dialog brush; the grabs go to the build folder. The window has no
// language switch of its own: both grabs show the same texts.
TEST(LockDataDlg, LooksLikeALightDialog) {
    for (int language : {0, 1}) {
        g_nLanguage = language;
        CLockDataDlg monitor;
        monitor.ShowMonitor();
        monitor.AppendWriteLog("78 78 78 EE A2 01 00 09 04 00 00 00 00 00 0F AA", 1, 1);
        monitor.AppendReadLog("78 78 78 EE 53 01 00 09 04 00 00 00 0B 00 57 4E 55 53", 1, 1);
        const QImage image = monitor.grab().toImage();
        SaveGrab(image, QStringLiteral("lock_data_dlg_%1.png").arg(language ? "zh" : "en"));
        EXPECT_EQ(image.pixelColor(3, 3), QColor(227, 228, 238));
        // The logs are white fields with text in them.
        const QRect write = monitor.GetDlgItem(CLockDataDlg::IDC_EDIT_WRITE)->geometry();
        // The centre of the write log must be white. The top 18 rows of its inner area, stopping
        // 20 pixels short of the right edge, must hold more than 50 dark pixels from the appended
        // text.
        EXPECT_EQ(image.pixelColor(write.center()), QColor(Qt::white));
        int dark = 0;
        for (int x = write.left() + 2; x < write.right() - 20; ++x)
            for (int y = write.top() + 2; y < write.top() + 20; ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 50);
    }
    // There is no fixture here, so the language is put back by hand.
    g_nLanguage = 0;
}

} // namespace
