/*
 * Checks the binary format that CArchive reads and writes through a QIODevice: fixed-size
 * little-endian numbers, and strings with a growing length prefix stored as GB18030 bytes. Stored
 * writes through a store archive into a buffer and returns its bytes. LoadedAll reads them back
 * through a load archive and reports whether every byte was consumed. Most tests compare exact
 * bytes and then load them again, so both directions are pinned. Reads past the end, reads or
 * writes in the wrong direction, and failing devices must throw CArchiveException.
 */
#include "Archive.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <limits>

namespace {
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Stores with `write` and returns the bytes.
template <typename F> QByteArray Stored(F write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_FALSE(ar.IsLoading());
    write(ar);
    return bytes;
}

// Loads `bytes` with `read`; true when every byte was consumed.
template <typename F> bool LoadedAll(const QByteArray& bytes, F read) {
    // Reads go through a copy, so the caller's bytes stay untouched even if a read misbehaves.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(buffer, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    read(ar);
    // atEnd is what lets callers demand that a read consumed the whole record and no more.
    return buffer.atEnd();
}

QString Loaded(const QByteArray& bytes) {
    QString text;
    // A string load counts as passing only when it consumes every byte.
    EXPECT_TRUE(LoadedAll(bytes, [&](CArchive& ar) { ar >> text; }));
    return text;
}
} // namespace

TEST(Archive, NumbersAreLittleEndianInTheirOwnSize) {
    const QByteArray bytes = Stored([](CArchive& ar) {
        ar << std::uint8_t(0xAB) << std::int8_t(-2) << 'A' << std::uint16_t(0x1234)
           << std::int16_t(-2) << std::uint32_t(0x89ABCDEF) << std::int32_t(-600) << 1.5f << 1.0
           << -0.1;
    });
    // Each value takes exactly its own size. For example, -600 as int32 is 0xFFFFFDA8, stored low
    // byte first as a8fdffff, and 1.5f is 0x3FC00000, stored as 0000c03f.
    EXPECT_EQ(bytes, Hex("ab fe 41 3412 feff efcdab89 a8fdffff 0000c03f 000000000000f03f "
                         "9a9999999999b9bf"));

    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    char c = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    float f = 0;
    double d1 = 0, d2 = 0;
    EXPECT_TRUE(LoadedAll(bytes, [&](CArchive& ar) {
        ar >> u8 >> i8 >> c >> u16 >> i16 >> u32 >> i32 >> f >> d1 >> d2;
    }));
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x89ABCDEFu);
    EXPECT_EQ(i32, -600);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d1, 1.0);
    EXPECT_EQ(d2, -0.1);
}

// The length prefix grows with the string: one byte, 0xFF + word, 0xFF + 0xFFFF + dword. A word of
// 0xFFFE would announce wide text, so a string of that length takes the long form.
TEST(Archive, StringLengthPrefixByteForByte) {
    struct Case {
        int length;
        const char* prefix;
    };
    // 255 cannot use the one-byte form because 0xFF marks a longer prefix, so it becomes ff ff00.
    // 300 is 0x012C, stored as ff 2c01. 65535 is itself the next marker, so like 65534 it needs
    // the dword form.
    const Case cases[] = {
        {0, "00"},
        {1, "01"},
        {254, "fe"},
        {255, "ff ff00"},
        {300, "ff 2c01"},
        {65533, "ff fdff"},
        {65534, "ff ffff feff0000"},
        {65535, "ff ffff ffff0000"},
        {70000, "ff ffff 70110100"},
    };
    for (const Case& c : cases) {
        // The letters cycle through the alphabet, so a dropped or shifted byte changes the text
        // and shows in the comparison.
        QByteArray text(c.length, 'a');
        for (int i = 0; i < c.length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const QByteArray bytes = Stored([&](CArchive& ar) { ar << QString::fromLatin1(text); });
        EXPECT_EQ(bytes, Hex(c.prefix) + text) << c.length;
        EXPECT_EQ(Loaded(bytes), QString::fromLatin1(text)) << c.length;
        QByteArray raw;
        // A QByteArray target gets the same bytes, and storing that QByteArray reproduces the
        // QString's encoding exactly.
        EXPECT_TRUE(LoadedAll(bytes, [&](CArchive& ar) { ar >> raw; }));
        EXPECT_EQ(raw, text) << c.length;
        EXPECT_EQ(Stored([&](CArchive& ar) { ar << text; }), bytes) << c.length;
    }
}

TEST(Archive, TextIsStoredAsGb18030BytesAndCountedInBytes) {
    const QString name = QString::fromUtf8("输出1 Out");
    const QByteArray bytes = Stored([&](CArchive& ar) { ar << name << QString(); });
    // The length counts bytes, not characters. The seven characters take 9 bytes because the two
    // Chinese ones take two bytes each, and the empty string is a single 00.
    EXPECT_EQ(bytes, Hex("09 cae4 b3f6 31 20 4f7574 00"));
    QString a, b = "keep?";
    EXPECT_TRUE(LoadedAll(bytes, [&](CArchive& ar) { ar >> a >> b; }));
    EXPECT_EQ(a, name);
    // Loading an empty string replaces the old "keep?" rather than leaving it.
    EXPECT_EQ(b, QString());
}

TEST(Archive, LoadsWideMarkedText) {
    struct Case {
        const char* bytes;
        const char* utf8;
        const char* gb18030;
    };
    const Case cases[] = {
        {"ff feff 03 4100 2d4e 8765", "A中文", "41 d6d0 cec4"},
        {"ff feff 00", "", ""},
        {"ff feff ff 0200 4100 4200", "AB", "4142"},
        {"ff feff ff ffff 01000000 4100", "A", "41"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Loaded(Hex(c.bytes)), QString::fromUtf8(c.utf8)) << c.bytes;
        QByteArray multibyte;
        EXPECT_TRUE(LoadedAll(Hex(c.bytes), [&](CArchive& ar) { ar >> multibyte; }));
        EXPECT_EQ(multibyte, Hex(c.gb18030));
    }
}

// Reading past the end throws endOfFile, whatever was being read, and leaves the target as it was.
TEST(Archive, ReadingPastTheEndThrowsAndKeepsTheTarget) {
    // The target is taken by value and compared with its copy, so a failed read must not leave
    // part of a value behind.
    auto expectEnd = [](const char* hex, auto target) {
        const auto before = target;
        try {
            LoadedAll(Hex(hex), [&](CArchive& ar) { ar >> target; });
            ADD_FAILURE() << "no exception for " << hex;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << hex;
        }
        EXPECT_EQ(target, before) << hex;
    };
    expectEnd("", std::uint8_t(7));
    expectEnd("01", std::uint16_t(7));
    expectEnd("010203", std::int32_t(7));
    expectEnd("01020304050607", 7.0);
    expectEnd("010203", 7.0f);
    // Each entry runs out part way: a prefix cut short, fewer text bytes than the length
    // announces, a wide mark with no length, or a huge length with no data behind it.
    for (const char* hex :
         {"", "05 616263", "ff", "ff 0001 61", "ff ffff 0100", "ff ffff ffffffff 61", "ff feff",
          "ff feff 02 41", "ff feff ff ffff ffffffff"}) {
        expectEnd(hex, QString("keep"));
        expectEnd(hex, QByteArray("keep"));
    }
}

TEST(Archive, WrongDirectionAndFailingDevicesThrow) {
    QByteArray bytes("\x01\x02", 2);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive loading(buffer, CArchive::load);
    try {
        // Storing through a load archive throws readOnly.
        loading << std::uint8_t(1);
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    CArchive storingIntoReadOnly(buffer, CArchive::store);
    std::uint8_t value = 0;
    try {
        // Loading through a store archive throws writeOnly, even though the device could be read.
        storingIntoReadOnly >> value;
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    try {
        // A store archive whose device is open only for reading throws generic.
        storingIntoReadOnly << QString("x");
        ADD_FAILURE();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::generic);
    }
    // None of the failed writes reached the buffer.
    EXPECT_EQ(bytes, QByteArray("\x01\x02", 2));
}

// Objects write their fields in a fixed order and read them back in the same order.
TEST(Archive, MixedRecordRoundTrips) {
    const QString name = QString::fromUtf8("低音");
    const QByteArray bytes = Stored([&](CArchive& ar) {
        ar << name << std::uint8_t(1) << std::uint16_t(600) << std::int32_t(-1)
           << std::numeric_limits<double>::infinity() << QString(300, QChar(0x4E2D));
    });
    QString n, longText;
    std::uint8_t on = 0;
    std::uint16_t gain = 0;
    std::int32_t bypass = 0;
    double d = 0;
    EXPECT_TRUE(
        LoadedAll(bytes, [&](CArchive& ar) { ar >> n >> on >> gain >> bypass >> d >> longText; }));
    EXPECT_EQ(n, name);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(gain, 600);
    EXPECT_EQ(bypass, -1);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    EXPECT_EQ(longText, QString(300, QChar(0x4E2D)));
    // The long text is the last field, so its three-byte prefix sits just before its 600 bytes:
    // 300 characters of two bytes each, with 600 = 0x0258.
    EXPECT_EQ(bytes.mid(bytes.size() - 603, 3), Hex("ff 5802")); // 600 bytes of text
}
