#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

class QIODevice;

// Thrown by CArchive when it cannot do what was asked; m_cause tells why. Reading past the end of
// the data always throws (endOfFile) and leaves the value being read unchanged.
class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        generic,   // the underlying device failed
        readOnly,  // a value was stored into an archive that loads
        endOfFile, // the data ended before the value did
        writeOnly, // a value was loaded from an archive that stores
    };
    CArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

// The binary archive of the serialisable parameter classes: values in a fixed order, little-endian,
// with nothing between them. Integers keep their size (8, 16 or 32 bits), float and double are
// IEEE 32 and 64 bits. A string is its length in bytes followed by the bytes: the length is one
// byte below 255; 0xFF and a 16-bit word below 0xFFFE; or 0xFF, 0xFFFF and a 32-bit length. Text
// is stored as GB18030 multibyte bytes. Loading also accepts text in the wide form (the 0xFF
// 0xFFFE marker, then the length in 16-bit characters and UTF-16 text).
//
// The archive writes to and reads from an open device it does not own, starting at the device's
// current position.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(QIODevice& file, Mode mode) : m_file(file), m_mode(mode) {}

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    QIODevice& GetFile() const { return m_file; }

    void Write(const void* data, std::size_t size);
    // Reads up to `size` bytes; returns how many came (fewer only at the end of the data).
    std::size_t Read(void* data, std::size_t size);
    // Hands written data on to the file system when the device is a file.
    void Flush();

    CArchive& operator<<(std::uint8_t value) { return Store(value); }
    CArchive& operator<<(std::int8_t value) { return Store(value); }
    CArchive& operator<<(char value) { return Store(value); }
    CArchive& operator<<(std::uint16_t value) { return Store(value); }
    CArchive& operator<<(std::int16_t value) { return Store(value); }
    CArchive& operator<<(std::uint32_t value) { return Store(value); }
    CArchive& operator<<(std::int32_t value) { return Store(value); }
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const QString& text);     // as GB18030 bytes
    CArchive& operator<<(const QByteArray& bytes); // multibyte text as it is

    CArchive& operator>>(std::uint8_t& value) { return Load(value); }
    CArchive& operator>>(std::int8_t& value) { return Load(value); }
    CArchive& operator>>(char& value) { return Load(value); }
    CArchive& operator>>(std::uint16_t& value) { return Load(value); }
    CArchive& operator>>(std::int16_t& value) { return Load(value); }
    CArchive& operator>>(std::uint32_t& value) { return Load(value); }
    CArchive& operator>>(std::int32_t& value) { return Load(value); }
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(QString& text);
    CArchive& operator>>(QByteArray& bytes); // multibyte text as it is; wide text as GB18030

private:
    template <typename T> CArchive& Store(T value) {
        const T little = qToLittleEndian(value);
        Write(&little, sizeof little);
        return *this;
    }
    template <typename T> CArchive& Load(T& value) {
        T little;
        ReadExact(&little, sizeof little);
        value = qFromLittleEndian(little);
        return *this;
    }
    void ReadExact(void* data, std::size_t size);
    void WriteLength(std::size_t length);
    // The next string's length and whether it is wide text (counted in 16-bit characters).
    std::uint32_t ReadLength(bool& wide);
    QByteArray ReadBytes(std::uint32_t size);
    // The next string's bytes: multibyte text, or UTF-16LE text when `wide` comes back true.
    QByteArray ReadString(bool& wide);

    QIODevice& m_file;
    Mode m_mode;
};
