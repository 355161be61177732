/*
 * Implements CArchive's raw byte transfer, float and double values and strings over its device
 * m_file. A loading archive refuses writes and a storing one refuses reads; a short write or an
 * early end throws CArchiveException. Floats and doubles travel as their bit patterns through
 * Store and Load. Strings carry a length prefix of variable width. Narrow text is GB18030 bytes,
 * and a 0xFFFE marker in the prefix flags UTF-16LE text whose length counts two-byte units.
 */
#include "Archive.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <bit>

namespace {
// A long string arrives in pieces of this size, so that a damaged length costs no more memory than
// the data that is really there.
constexpr qint64 kReadPiece = 64 * 1024;

// A length byte of this value means a wider length follows.
constexpr std::uint8_t kLongByte = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
// A length word of this value means a 32-bit length follows.
constexpr std::uint16_t kLongWord = 0xFFFF;

// Text travels as the multibyte bytes of the Chinese code page.
constexpr const char* kTextEncoding = "GB18030";
} // namespace

void CArchive::Write(const void* data, std::size_t size) {
    if (IsLoading()) throw CArchiveException(CArchiveException::readOnly, "archive is loading");
    // An empty write returns before touching the device.
    if (size == 0) return;
    if (m_file.write(static_cast<const char*>(data), static_cast<qint64>(size)) !=
        static_cast<qint64>(size))
        throw CArchiveException(CArchiveException::generic, "archive write failed");
}

std::size_t CArchive::Read(void* data, std::size_t size) {
    if (IsStoring()) throw CArchiveException(CArchiveException::writeOnly, "archive is storing");
    std::size_t done = 0;
    // Loops because a device may return fewer bytes than asked. It stops at end or on error and
    // returns the count read so far.
    while (done < size) {
        const qint64 n =
            m_file.read(static_cast<char*>(data) + done, static_cast<qint64>(size - done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CArchive::ReadExact(void* data, std::size_t size) {
    if (Read(data, size) != size)
        throw CArchiveException(CArchiveException::endOfFile, "archive ended early");
}

void CArchive::Flush() {
    // Only file devices are flushed; any other device is left as it is.
    if (auto* file = qobject_cast<QFileDevice*>(&m_file)) file->flush();
}

CArchive& CArchive::operator<<(float value) {
    // The bit pattern is stored unchanged, so reading it back gives the same float.
    return Store(std::bit_cast<std::uint32_t>(value));
}

CArchive& CArchive::operator<<(double value) {
    return Store(std::bit_cast<std::uint64_t>(value));
}

CArchive& CArchive::operator>>(float& value) {
    std::uint32_t bits;
    Load(bits);
    value = std::bit_cast<float>(bits);
    return *this;
}

CArchive& CArchive::operator>>(double& value) {
    std::uint64_t bits;
    Load(bits);
    value = std::bit_cast<double>(bits);
    return *this;
}

// For example, 10 is written as one byte, 300 as 0xFF then the word 300, and 70000 as 0xFF,
// 0xFFFF, then a 32-bit word. A length of 0xFFFE takes the long form, because that word would be
// read back as the wide marker.
void CArchive::WriteLength(std::size_t length) {
    if (length < kLongByte) {
        *this << static_cast<std::uint8_t>(length);
    } else if (length < kWideMarker) {
        *this << kLongByte << static_cast<std::uint16_t>(length);
    } else {
        if (length > UINT32_MAX)
            throw CArchiveException(CArchiveException::generic, "string too long for archive");
        *this << kLongByte << kLongWord << static_cast<std::uint32_t>(length);
    }
}

CArchive& CArchive::operator<<(const QByteArray& bytes) {
    WriteLength(static_cast<std::size_t>(bytes.size()));
    Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return *this;
}

CArchive& CArchive::operator<<(const QString& text) {
    // Text is written as GB18030 bytes, never in the wide form.
    return *this << QByteArray(QStringEncoder(kTextEncoding).encode(text));
}

std::uint32_t CArchive::ReadLength(bool& wide) {
    wide = false;
    std::uint8_t byte;
    *this >> byte;
    if (byte < kLongByte) return byte;
    std::uint16_t word;
    *this >> word;
    // After the wide marker a complete length prefix follows again.
    if (word == kWideMarker) {
        wide = true;
        *this >> byte;
        if (byte < kLongByte) return byte;
        *this >> word;
    }
    if (word < kLongWord) return word;
    std::uint32_t length;
    *this >> length;
    return length;
}

QByteArray CArchive::ReadBytes(std::uint32_t size) {
    // On a device with a known size, a length longer than the remaining data is rejected before
    // anything is allocated. Sequential devices are read piece by piece instead.
    const qint64 left = m_file.isSequential() ? -1 : m_file.size() - m_file.pos();
    if (left >= 0 && left < static_cast<qint64>(size))
        throw CArchiveException(CArchiveException::endOfFile, "archive ended inside a string");
    QByteArray bytes;
    while (bytes.size() < static_cast<qint64>(size)) {
        const qint64 piece = std::min<qint64>(kReadPiece, static_cast<qint64>(size) - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + piece);
        ReadExact(bytes.data() + at, static_cast<std::size_t>(piece));
    }
    return bytes;
}

QByteArray CArchive::ReadString(bool& wide) {
    const std::uint32_t length = ReadLength(wide);
    // A wide length counts two-byte units; lengths above half of UINT32_MAX are rejected so that
    // doubling them cannot overflow.
    if (wide && length > UINT32_MAX / 2)
        throw CArchiveException(CArchiveException::endOfFile, "archive ended inside a string");
    return ReadBytes(wide ? length * 2 : length);
}

CArchive& CArchive::operator>>(QString& text) {
    bool wide = false;
    const QByteArray bytes = ReadString(wide);
    text = wide ? QStringDecoder(QStringConverter::Utf16LE).decode(bytes)
                : QStringDecoder(kTextEncoding).decode(bytes);
    return *this;
}

CArchive& CArchive::operator>>(QByteArray& bytes) {
    bool wide = false;
    QByteArray read = ReadString(wide);
    // Wide data is converted to GB18030, so the caller always receives narrow bytes.
    bytes = wide ? QByteArray(QStringEncoder(kTextEncoding)
                                  .encode(QStringDecoder(QStringConverter::Utf16LE).decode(read)))
                 : std::move(read);
    return *this;
}
