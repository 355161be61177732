/*
 * Tests a line edit that keeps double-byte characters on even byte offsets in the device encoding,
 * inserting a space before one that would start on an odd byte. When double-byte input is refused,
 * such characters are dropped while single-byte ones still go in. Type sends a key press and
 * release per character, so each arrives as keyboard text. ByteOffset encodes with
 * EncodeDeviceText to find where a character starts. Selected text, which typing replaces, does
 * not count, and committed input-method text is placed by the same rule.
 */
#include "ChEnEdit.h"
#include "DataDefine.h"
#include "WidgetApplication.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// The byte at which the character starts in the device's encoding; -1 when it is not there.
// Types the text one character at a time, as a keyboard with a layout for it would.
void Type(QWidget& edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&edit, &release);
    }
}

// Uses QByteArray::indexOf, so the result is -1 when the encoded character is absent; for "abc 中"
// and "中" it is 4.
qsizetype ByteOffset(const QString& text, const QString& character) {
    return EncodeDeviceText(text).indexOf(EncodeDeviceText(character));
}

TEST(ChEnEdit, DoubleByteCharactersStartOnAnEvenByte) {
    struct Case {
        const char* before;
        bool allow;
        QString typed;
        QString after;
    };
    const QString zhong = QStringLiteral("中");
    for (const Case& c : {
             // "abc" is three bytes, so 中 would start at byte 3: a space goes first. "ab" ends on
             // an even byte and needs none. After "a" one space puts 中 at 2 and 文 at 4.
             Case{"abc", true, zhong, QStringLiteral("abc 中")},
             Case{"ab", true, zhong, QStringLiteral("ab中")},
             Case{"a", true, QStringLiteral("中文"), QStringLiteral("a 中文")},
             Case{"abc", false, zhong, QStringLiteral("abc")},
             Case{"abc", false, QStringLiteral("d"), QStringLiteral("abcd")},
             Case{"", true, QStringLiteral("x中"), QStringLiteral("x 中")},
         }) {
        CChEnEdit edit;
        edit.SetAllowDbcs(c.allow);
        edit.setText(QString::fromLatin1(c.before));
        Type(edit, c.typed);
        EXPECT_EQ(edit.text(), c.after) << c.before << " + " << c.typed.toStdString();
    }
    CChEnEdit edit;
    edit.setText("abc");
    Type(edit, zhong);
    // Bytes 0 to 2 hold "abc" and byte 3 the inserted space, so 中 starts at 4.
    EXPECT_EQ(ByteOffset(edit.text(), zhong), 4);
}

TEST(ChEnEdit, SelectedCharactersDoNotCount) {
    CChEnEdit edit;
    edit.setText("abcd");
    edit.setSelection(3, 1); // "d" goes: three bytes stay
    EXPECT_EQ(edit.UnselectedByteLength(), 3);
    Type(edit, QStringLiteral("中"));
    // Typing replaces "d", so 中 would start on the odd byte 3 and gets a space first.
    EXPECT_EQ(edit.text(), QStringLiteral("abc 中"));
}

TEST(ChEnEdit, InputMethodTextIsPlacedTheSameWay) {
    CChEnEdit edit;
    edit.setText("abc");
    edit.setCursorPosition(3);
    QInputMethodEvent commit;
    // The commit lands at cursor 3, an odd byte, so one space precedes the two characters.
    commit.setCommitString(QStringLiteral("音乐"));
    QCoreApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QStringLiteral("abc 音乐"));
    edit.SetAllowDbcs(false);
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(&edit, &refused);
    // With double-byte input refused, the whole commit is dropped and the text is unchanged.
    EXPECT_EQ(edit.text(), QStringLiteral("abc 音乐"));
}

} // namespace
