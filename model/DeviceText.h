#pragma once

#include <QByteArray>
#include <QString>

// A text held as the bytes that the device and the files store. A text the user typed becomes its
// GB18030 bytes (both constructors take a text, as an assignment of one); bytes taken from data
// are kept as they are, so that bytes which are no valid GB18030 text go back unchanged.
class CDeviceText {
public:
    CDeviceText() = default;
    CDeviceText(const char* ascii) : m_bytes(ascii) {}
    CDeviceText(const QString& text);

    static CDeviceText FromBytes(QByteArray bytes);

    const QByteArray& Bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { m_bytes.clear(); }

    friend bool operator==(const CDeviceText&, const CDeviceText&) = default;

private:
    QByteArray m_bytes;
};
