// The boot default source and the factory-reset confirmation: the picker shows the stored byte,
// a new choice is stored and sent once, the texts of both languages, and their pictures.

#include "AfxMessageBox.h"
#include "DefSourceDlg.h"
#include "DropWnd.h"
#include "DynamicsFixture.h"
#include "FactoryResetDlg.h"
#include "GrabFile.h"
#include "LinkState.h"
#include "ParamImage.h"
#include "SkinCommon.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class DeviceSettingsLanguage {
public:
    explicit DeviceSettingsLanguage(int language) : m_saved(g_nLanguage.load()) {
        g_nLanguage.store(language);
    }
    ~DeviceSettingsLanguage() { g_nLanguage.store(m_saved); }

private:
    int m_saved;
};

// A choice in the picker's list as a click makes it.
void ChooseBootSource(CDefSourceDlg& dialog, int item) {
    dialog.Picker().List()->SetCurSel(item);
    ::SendMessage(&dialog.Picker(), kMsgDropListSelect, item, 0);
    QCoreApplication::processEvents();
}

QString ButtonText(CDialog& dialog, int id) {
    auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    return button ? button->text() : QString();
}

} // namespace

TEST_F(DynamicsTest, DefSourceDlgPickerShowsTheStoredSourceInEitherLanguage) {
    struct BootSourceCase {
        int stored;
        int language;
        const char* shown;
    };
    const BootSourceCase cases[] = {
        {1, 0, "Hi.Level"}, {1, 1, "高电平"}, {3, 0, "AUX"}, {3, 1, "低电平"},
        {0, 0, "S/PDIF"},   {2, 0, ""},       {2, 1, ""},
    };
    for (const BootSourceCase& c : cases) {
        DeviceSettingsLanguage language(c.language);
        system_play_type[1] = static_cast<uint8_t>(c.stored);
        CDefSourceDlg dialog;
        dialog.Create();
        SCOPED_TRACE(testing::Message() << c.stored << " in " << c.language);
        EXPECT_EQ(dialog.Picker().GetWindowText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog.Picker().GetCount(), 3);
        EXPECT_EQ(dialog.windowTitle(),
                  QString::fromUtf8(c.language ? "开机默认音源" : "Boot default source"));
    }
}

TEST_F(DynamicsTest, DefSourceDlgANewChoiceIsStoredAndSentOnceTheShownOneNothing) {
    system_play_type[1] = 1;
    FakeDynamicsOwner owner;
    CDefSourceDlg dialog;
    dialog.SetOwner(&owner);
    dialog.Create();
    // The item already shown (Hi.Level).
    ChooseBootSource(dialog, 2);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(system_play_type[1], 1);
    // AUX.
    ChooseBootSource(dialog, 1);
    EXPECT_EQ(system_play_type[1], 3);
    EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{8, 0}}));
    // A notification of another id changes nothing, though the picker has moved to S/PDIF.
    dialog.Picker().List()->SetCurSel(0);
    ::SendMessage(&dialog, kMsgDropListSelect, 1311, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(system_play_type[1], 3);
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(DynamicsTest, FactoryResetDlgTextsOfBothLanguagesAndTheButtonsResults) {
    struct ResetTexts {
        int language;
        const char *caption, *headline, *message, *ok, *cancel;
    };
    const ResetTexts cases[] = {
        {1, "恢复出厂设置", "警告!", "该操作将引起设备重启\n并恢复到出厂时的状态", "确定", "取消"},
        {0, "Restore factory settings", "Warning! ",
         "This operation will\nrestore factory Settings", "OK", "Quit"},
    };
    for (const ResetTexts& c : cases) {
        DeviceSettingsLanguage language(c.language);
        CFactoryResetDlg dialog;
        dialog.Create();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.Headline().GetWindowText(), QString::fromUtf8(c.headline));
        EXPECT_EQ(dialog.Headline().GetTextColor(), QColor(255, 0, 0));
        EXPECT_EQ(dialog.Message().GetWindowText(), QString::fromUtf8(c.message));
        EXPECT_EQ(ButtonText(dialog, IDOK), QString::fromUtf8(c.ok));
        EXPECT_EQ(ButtonText(dialog, IDCANCEL), QString::fromUtf8(c.cancel));
        qobject_cast<QPushButton*>(dialog.GetDlgItem(IDCANCEL))->click();
        EXPECT_EQ(dialog.result(), IDCANCEL);
        qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
        EXPECT_EQ(dialog.result(), IDOK);
    }
}

namespace {
// The ink's left and right edges of each line of dark text on the light ground in area, top to
// bottom.
struct InkLine {
    int left, right;
    int Width() const { return right - left + 1; }
    double Centre() const { return (left + right) / 2.0; }
};
std::vector<InkLine> InkLines(const QImage& image, const QRect& area) {
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = area.right() + 1, right = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back({left, right});
        inLine = true;
        lines.back() = {std::min(lines.back().left, left), std::max(lines.back().right, right)};
    }
    return lines;
}
} // namespace

TEST_F(DynamicsTest, DeviceSettingsPictureBothDialogsInBothLanguages) {
    for (int lang : {0, 1}) {
        DeviceSettingsLanguage language(lang);
        const QString suffix = lang ? QStringLiteral("-zh.png") : QStringLiteral("-en.png");
        system_play_type[1] = 3;
        CDefSourceDlg source;
        source.Create();
        source.show();
        QCoreApplication::processEvents();
        const QImage sourceGrab = source.grab().toImage();
        EXPECT_TRUE(SaveGrab(sourceGrab, QStringLiteral("boot-source") + suffix));
        // The label is drawn in its dark grey on the dialog's light ground.
        EXPECT_EQ(source.Prompt().GetTextColor(), QColor(73, 72, 72));
        CFactoryResetDlg reset;
        reset.Create();
        reset.show();
        QCoreApplication::processEvents();
        const QImage resetGrab = reset.grab().toImage();
        EXPECT_TRUE(SaveGrab(resetGrab, QStringLiteral("factory-reset") + suffix));
        EXPECT_GT(CountNear(resetGrab, reset.Headline().geometry(), QColor(255, 0, 0), 60), 10)
            << "the red headline";
        // The warning's two lines are centred under the headline, the first not indented, and
        // balanced: neither holds a lone word or character, each is at least two thirds as wide
        // as the other.
        const QRect message = reset.Message().geometry();
        const std::vector<InkLine> lines = InkLines(resetGrab, message);
        ASSERT_EQ(lines.size(), 2u);
        const double middle = message.left() + (message.width() - 1) / 2.0;
        for (const InkLine& line : lines) {
            EXPECT_NEAR(line.Centre(), middle, 2.0) << line.left << ".." << line.right;
            EXPECT_GT(line.Width(), 2 * reset.Message().font().pixelSize());
        }
        EXPECT_GE(3 * std::min(lines[0].Width(), lines[1].Width()),
                  2 * std::max(lines[0].Width(), lines[1].Width()))
            << lines[0].Width() << " and " << lines[1].Width();
    }
}
