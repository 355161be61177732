#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// Firmware-update files for the tests: a DSP image of its fixed size and MCU images of any body
// size, each a pattern that differs per byte and per seed, laid out as the update file has them.

inline std::vector<uint8_t> DspImage(int seed) {
    std::vector<uint8_t> image(0x3FFFF);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(seed * 13 + i * 7 + (i >> 8));
    return image;
}

// Four leading bytes and a body of bodySize bytes.
inline std::vector<uint8_t> McuImage(size_t bodySize, int seed) {
    std::vector<uint8_t> image(4 + bodySize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(seed * 29 + i * 11 + 3);
    return image;
}

// 0x12 XOR every body byte.
inline uint8_t McuChecksum(const std::vector<uint8_t>& image) {
    uint8_t check = 0x12;
    for (size_t i = 4; i < image.size(); ++i)
        check ^= image[i];
    return check;
}

// "WDSP", the DSP image, one unused byte, and "WMCU" with the MCU image when there is one.
inline std::vector<uint8_t> CombinedFile(const std::vector<uint8_t>& dsp,
                                         const std::optional<std::vector<uint8_t>>& mcu) {
    std::vector<uint8_t> file{'W', 'D', 'S', 'P'};
    file.insert(file.end(), dsp.begin(), dsp.end());
    file.push_back(0);
    if (mcu) {
        file.insert(file.end(), {'W', 'M', 'C', 'U'});
        file.insert(file.end(), mcu->begin(), mcu->end());
    }
    return file;
}

inline std::vector<uint8_t> McuOnlyFile(const std::vector<uint8_t>& mcu) {
    std::vector<uint8_t> file{'W', 'M', 'C', 'U'};
    file.insert(file.end(), mcu.begin(), mcu.end());
    return file;
}

// Writes the bytes to a new file in the folder; returns its path.
inline QString WriteFirmwareFile(const QTemporaryDir& dir, const std::vector<uint8_t>& bytes) {
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("update%1.bin").arg(++serial));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}
