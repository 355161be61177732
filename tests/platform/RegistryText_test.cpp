// The registry file's text against the toolkit's own INI form: what the toolkit wrote (the files of
// earlier versions) reads the same, and what we write the toolkit reads the same.
#include "RegistryText.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keys as the registry writes them (names with '/', '\' and '%' escaped as %2F, %5C and %25) and
// texts that need every kind of care.
RegistryText::Values AwkwardValues() {
    // Every key sits under this application path, which itself holds '/' and '.', so the tests
    // also cover deep keys.
    const QString app = QStringLiteral("Software/ORVEKT9Z_QGIM-AV1.00_GB2312.exe/");
    // Control characters, quotes, backslashes, a leading '@', '%', INI comment and section
    // characters, and characters beyond ASCII all have to survive writing and reading.
    const QStringList texts = {
        "",
        "C:/firmware/dsp.bin",
        "a, b",
        "a=b;c",
        " leading and trailing ",
        "\ttab",
        "quote \" and \\ backslash",
        "line\nbreak\r\nand\aall\b\f\v",
        QString(QChar(0)) + "1f" + QChar(0x1F) + "a" + QChar(0x7F),
        "@1",
        "@@",
        "@String(x)",
        "@Invalid()",
        "%41 %",
        "#hash [section] ;semicolon",
        QString::fromUtf8("中文 ü \xF0\x9F\x8E\xB5 emoji"),
        "ends with backslash\\",
        "\"quoted\"",
    };
    RegistryText::Values values;
    for (qsizetype i = 0; i < texts.size(); ++i)
        values.insert(app + QStringLiteral("Texts/%1").arg(i, 2, 10, QChar('0')), texts[i]);
    // These names carry the registry's %2F, %5C and %25 escapes, plus '=', ';', spaces, brackets
    // and non-ASCII text. This checks that the escapes pass through as plain characters of the
    // name.
    const QStringList names = {"Name",
                               "%2Fdev%2Fhidraw0",
                               "%5C%5C?%5Chid#vid_0483&pid_5750#7&1a2b&0&0000#{4d1e55b2}",
                               "a=b;c",
                               "%2541 %25",
                               "General",
                               QString::fromUtf8("语言"),
                               "%25key",
                               "with space",
                               "[brackets]"};
    for (const QString& name : names)
        values.insert(app + "USB/" + name, name + " value");
    values.insert(app + QString::fromUtf8("中文键/Value"), "1");
    // A top-level key lands in the toolkit's [General] section. A real "General" group is written
    // as [%General] instead, and the two must not be mixed up.
    values.insert("RootValue", "in [General]");
    values.insert("General/Value", "in [%General]");
    values.insert("Second Section/x", "y");
    return values;
}

class RegistryTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path() const { return m_dir.filePath("registry.ini"); }
    QByteArray ToolkitBytes(const RegistryText::Values& values) const {
        {
            // The inner scope destroys QSettings so that it writes the file before the bytes are
            // read back. clear() drops whatever an earlier write left in the file.
            QSettings settings(Path(), QSettings::IniFormat);
            settings.clear();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    RegistryText::Values ToolkitRead(const QByteArray& bytes) const {
        {
            // The file is closed at the end of the scope, before QSettings opens it.
            QFile file(Path());
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        RegistryText::Values values;
        const QSettings settings(Path(), QSettings::IniFormat);
        // A format error in our text would show here as a status other than NoError.
        EXPECT_EQ(settings.status(), QSettings::NoError);
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        return values;
    }
    QTemporaryDir m_dir;
};

void ExpectSameValues(const RegistryText::Values& read, const RegistryText::Values& expected) {
    // The key lists must match as well as the values, so an extra or lost key fails even when
    // every expected value is present.
    EXPECT_EQ(read.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(read.value(it.key()), it.value()) << it.key().toStdString();
}

} // namespace

TEST_F(RegistryTextTest, ReadsWhatTheToolkitWrote) {
    const RegistryText::Values values = AwkwardValues();
    const QByteArray bytes = ToolkitBytes(values);
    // An empty file would make the comparison below meaningless, so the test stops here.
    ASSERT_FALSE(bytes.isEmpty());
    ExpectSameValues(RegistryText::Parse(bytes), values);
}

TEST_F(RegistryTextTest, WritesWhatTheToolkitReads) {
    const RegistryText::Values values = AwkwardValues();
    const QByteArray ours = RegistryText::Print(values);
    ExpectSameValues(ToolkitRead(ours), values);
    // Printed again from what it reads, the text is the same.
    EXPECT_EQ(RegistryText::Print(RegistryText::Parse(ours)), ours);
}

// Forms the toolkit reads that it does not write itself: comments, blanks, other line ends, lists,
// escapes, a cut last line.
TEST_F(RegistryTextTest, ReadsTheToolkitsOtherForms) {
    // Covers a UTF-8 byte order mark, a comment line, CRLF and LF line ends, a key with spaces and
    // a backslash, a quoted value, a list, octal and hex escapes, a line continuation, @Invalid
    // and @ByteArray values, [%General], a comment after a value, a line with no '=' and an
    // unclosed quote on an unterminated last line.
    const QByteArray text = "\xEF\xBB\xBF; a comment\r\n"
                            "[Software]\r\n"
                            "  spaced\\key = \"  kept  \"  \r\n"
                            "list=a, b ,c\n"
                            "octal=\\101\\x42C\n"
                            "continued=one\\\ntwo\n"
                            "invalid=@Invalid()\n"
                            "bytes=@ByteArray(raw)\n"
                            "\n"
                            "[%General]\n"
                            "x=1 ; comment after\n"
                            "no equals sign\n"
                            "cut=\"open quote";
    const RegistryText::Values read = RegistryText::Parse(text);
    // Whatever the toolkit makes of these lines, Parse must make the same.
    ExpectSameValues(read, ToolkitRead(text));
    // The backslash in the key reads as a group separator, and the quotes keep the inner spaces.
    EXPECT_EQ(read.value("Software/spaced/key"), QString("  kept  "));
    // [%General] reads as the General group, and the comment after the value is dropped.
    EXPECT_EQ(read.value("General/x"), QString("1"));
}
