#include "MessageBoxSeam.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <optional>

namespace {

// What the user does to an open box.
enum class Action { Ok, Cancel, Escape, Timeout };

const char* ActionName(Action a) {
    switch (a) {
    case Action::Ok:
        return "OK";
    case Action::Cancel:
        return "Cancel";
    case Action::Escape:
        return "Escape";
    case Action::Timeout:
        return "time-out";
    }
    return "";
}

// Performs the action on the open box: clicks a button, presses Escape or runs the time-out
// timer (only when it runs).
void Perform(CMessageBox& box, Action action) {
    switch (action) {
    case Action::Ok:
        QTest::mouseClick(BoxButton(box, IDOK), Qt::LeftButton);
        break;
    case Action::Cancel:
        QTest::mouseClick(BoxButton(box, IDCANCEL), Qt::LeftButton);
        break;
    case Action::Escape:
        QTest::keyClick(&box, Qt::Key_Escape);
        break;
    case Action::Timeout:
        ASSERT_TRUE(box.IsTimerRunning(CMessageBox::kTimeoutTimer));
        box.OnTimer(CMessageBox::kTimeoutTimer);
        break;
    }
}

// --- The expected behaviour, written out as tables ------------------------------------------

struct Expected {
    QString title;
    bool selfClosing;
    std::optional<QString> ok;     // nothing: hidden
    std::optional<QString> cancel; // nothing: hidden
    std::optional<int> results[4]; // OK, Cancel, Escape, time-out; nothing: not possible
};

QString ExpectedTitle(int code, int language) {
    const bool chinese = language == 1;
    switch (code) {
    case 2000:
        return chinese ? "提示" : "Prompting";
    case 2001:
        return chinese ? "警告" : "Warning";
    case -2:
        return "提示";
    case -3:
        return "Prompting";
    case -4:
        return "警告";
    case -5:
        return "Warning";
    default:
        return "ORVEKR9Z";
    }
}

Expected ExpectedBox(int code, UINT set, int language) {
    const bool zh = language == 1;
    Expected e{ExpectedTitle(code, language), code > 0, {}, {}, {}};
    const auto timeout = [&](int r) {
        return e.selfClosing ? std::optional<int>(r) : std::nullopt;
    };
    switch (set) {
    case 0:
        e.ok = zh ? "确定" : "OK";
        e.results[0] = IDOK, e.results[2] = IDOK, e.results[3] = timeout(IDOK);
        break;
    case 1:
        e.ok = zh ? "确定" : "OK", e.cancel = zh ? "取消" : "Cancel";
        e.results[0] = IDOK, e.results[1] = IDCANCEL, e.results[2] = IDCANCEL;
        e.results[3] = timeout(IDCANCEL);
        break;
    case 4:
        e.ok = zh ? "是" : "YES", e.cancel = zh ? "否" : "NO";
        e.results[0] = IDYES, e.results[1] = IDNO, e.results[2] = IDNO,
        e.results[3] = timeout(IDNO);
        break;
    case 6:
        e.cancel = zh ? "退出" : "Quit";
        e.results[1] = IDCANCEL, e.results[2] = IDCANCEL, e.results[3] = timeout(IDCANCEL);
        break;
    }
    return e;
}

using BoxCase = std::tuple<int, UINT, int>; // code, button set, language

class MessageBoxTable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTable, TitleButtonsAndResults) {
    const auto [code, set, language] = GetParam();
    const LanguageGuard guard(language);
    const Expected expected = ExpectedBox(code, set, language);

    // The face of the box.
    CMessageBox box("Message", set, "ORVEKR9Z", code);
    box.Create();
    EXPECT_EQ(box.windowTitle(), expected.title);
    EXPECT_EQ(box.IsTimerRunning(CMessageBox::kTimeoutTimer), expected.selfClosing);
    const std::pair<int, const std::optional<QString>*> buttons[] = {{IDOK, &expected.ok},
                                                                     {IDCANCEL, &expected.cancel}};
    for (const auto& [id, text] : buttons) {
        SCOPED_TRACE(id);
        QPushButton* button = BoxButton(box, id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(!button->isHidden(), text->has_value());
        if (text->has_value()) {
            EXPECT_EQ(button->text(), **text);
        }
    }
    const bool single = expected.ok.has_value() != expected.cancel.has_value();
    if (single) {
        QPushButton* shown = BoxButton(box, expected.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(shown->x(), (box.width() - shown->width()) / 2) << "one button sits centred";
    } else {
        EXPECT_LT(BoxButton(box, IDOK)->x(), BoxButton(box, IDCANCEL)->x())
            << "OK left, cancel right";
    }

    // The result of each way to close it, each on a box of its own raised through AfxMessageBox.
    for (Action action : {Action::Ok, Action::Cancel, Action::Escape, Action::Timeout}) {
        const std::optional<int> result = expected.results[int(action)];
        if (!result) continue;
        SCOPED_TRACE(ActionName(action));
        MessageBoxSeam seam([action](CMessageBox& open) {
            Perform(open, action);
            EXPECT_FALSE(open.isVisible()) << "the box closed";
            EXPECT_FALSE(open.IsTimerRunning(CMessageBox::kTimeoutTimer));
            return -1; // the box's own result counts
        });
        EXPECT_EQ(AfxMessageBox("Message", set, code), *result);
        EXPECT_EQ(seam.seen.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(CodesSetsLanguages, MessageBoxTable,
                         ::testing::Combine(::testing::Values(0, 2000, 2001, -2, -3, -4, -5, 1500),
                                            ::testing::Values(0u, 1u, 4u, 6u),
                                            ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             const int code = std::get<0>(info.param);
                             return (code < 0 ? "Minus" + std::to_string(-code)
                                              : "Code" + std::to_string(code)) +
                                    "_Set" + std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) ? "_Chinese" : "_English");
                         });

} // namespace

// A box with an icon flag, or with a button set the box does not know, keeps the buttons of the
// template and still answers a defined value: IDCANCEL, or IDNO for a yes/no set.
TEST(MessageBox, UnknownButtonSetsAndIconFlagsAnswerADefinedResult) {
    struct Case {
        UINT type;
        int result; // for OK, Cancel and Escape alike
    };
    const Case cases[] = {
        {MB_OK | 0x10, IDCANCEL},
        {MB_OKCANCEL | 0x20, IDCANCEL},
        {MB_YESNO | 0x30, IDNO},
        {0x40 | 6, IDCANCEL},
        {2, IDCANCEL},
        {3, IDCANCEL},
        {5, IDCANCEL},
        {0xF, IDCANCEL},
    };
    const LanguageGuard guard(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        {
            CMessageBox box("Message", c.type, "ORVEKR9Z", 0);
            box.Create();
            EXPECT_EQ(BoxButton(box, IDOK)->text(), "OK");
            EXPECT_EQ(BoxButton(box, IDCANCEL)->text(), "Cancel");
            EXPECT_FALSE(BoxButton(box, IDOK)->isHidden());
            EXPECT_FALSE(BoxButton(box, IDCANCEL)->isHidden());
        }
        for (Action action : {Action::Ok, Action::Cancel, Action::Escape}) {
            SCOPED_TRACE(ActionName(action));
            MessageBoxSeam seam([action](CMessageBox& open) {
                Perform(open, action);
                return -1;
            });
            EXPECT_EQ(AfxMessageBox("Message", c.type, 0), c.result);
        }
    }
}

// An answer of the seam that closes the box by none of its own ways is the button pressed.
TEST(MessageBox, SeamAnswerStandsForTheButtonPressed) {
    for (int answer : {IDOK, IDCANCEL, IDYES, IDNO}) {
        MessageBoxSeam seam([answer](CMessageBox&) { return answer; });
        EXPECT_EQ(AfxMessageBox("Question", MB_YESNO, kCaptionPromptEnglish), answer);
    }
}

// The input page's way: an empty box filled by SetMessage, titled with the product name whatever
// caption is passed; a box given no caption at all is named after the program file.
TEST(MessageBox, SetMessageFillsAnEmptyBox) {
    const LanguageGuard guard(0);
    MessageBoxSeam seam([](CMessageBox& box) {
        QTest::mouseClick(BoxButton(box, IDOK), Qt::LeftButton);
        return -1;
    });
    CMessageBox box;
    box.SetMessage("Convert?", MB_YESNO, "Other caption", 0);
    EXPECT_EQ(box.Result(), IDNO);
    EXPECT_EQ(box.Run(), IDYES);
    ASSERT_EQ(seam.seen.size(), 1u);
    EXPECT_EQ(seam.seen[0].title, "ORVEKR9Z");
    EXPECT_EQ(seam.seen[0].text, "Convert?");

    CMessageBox unnamed("Text", MB_OK, QString(), 0);
    unnamed.Create();
    EXPECT_EQ(unnamed.windowTitle(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
