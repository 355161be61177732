/*
 * Holds the program-wide strings and update-file bytes, and converts between text and fixed-size
 * GB18030 byte fields of the parameter image. Reading decodes up to the first NUL and trims the
 * result. Writing encodes the text, checks its byte length against the field and pads the rest.
 * IsPresetNameUsed compares an encoded name with stored name fields under ModelLock, and
 * RepairTweeterCrossovers edits output records of the current image in place.
 */
#include "DataDefine.h"

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "SpeakerType.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

QString g_strSerialPort = QStringLiteral("NULL");
const QString g_strCustomPresetName = QStringLiteral("Custom");
QString g_strShownPresetName;

uint8_t g_byPresetNameRecords[kNameRecordCount][kNameRecordSize];
uint8_t g_byUpdateHeader[4];
uint8_t g_byUpdateVersion[8];

QByteArray EncodeDeviceText(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString DecodeDeviceText(const char* bytes, int size) {
    QStringDecoder decoder("GB18030");
    return decoder.decode(QByteArrayView(bytes, size));
}

namespace {

// The text of at most `size` bytes, ending at the first NUL, trimmed.
QString FieldText(const uint8_t* buf, int size) {
    if (!buf || size <= 0) return {};
    const char* bytes = reinterpret_cast<const char*>(buf);
    // length is the offset of the first NUL, or size when there is none; for example "AB\0C" with
    // size 4 gives length 2, so "C" is never decoded.
    const int length = static_cast<int>(std::find(bytes, bytes + size, '\0') - bytes);
    return DecodeDeviceText(bytes, length).trimmed();
}

// Writes the bytes and fills the rest of the n-byte field with `pad`.
void FillField(uint8_t* buf, int n, const QByteArray& bytes, uint8_t pad) {
    std::memcpy(buf, bytes.constData(), static_cast<size_t>(bytes.size()));
    // The pad covers bytes.size() up to n - 1; both callers check the encoded size against n
    // first, so this count is never negative there.
    std::memset(buf + bytes.size(), pad, static_cast<size_t>(n - bytes.size()));
}

// `size` bytes of a field: the bytes up to the first NUL, then zeros.
QByteArray PaddedField(const char* bytes, int available, int size) {
    QByteArray field(size, '\0');
    const int count = std::min(available, size);
    // Copying stops at the first NUL, so bytes after it count as zero on both sides of a
    // comparison; for example "AB\0X" with size 4 becomes "AB\0\0".
    for (int i = 0; i < count && bytes[i] != '\0'; ++i)
        field[i] = bytes[i];
    return field;
}

} // namespace

QString BufferToString(const uint8_t* buf, int n) {
    // Passing n - 1 leaves the last byte of an n-byte field out of the text.
    return FieldText(buf, n - 1);
}

QString BufferToStringN(const uint8_t* buf, int n) {
    return FieldText(buf, n);
}

bool StringToBuffer(uint8_t* buf, int n, const QString& text) {
    if (!buf) return false;
    if (!CopyStringToField(buf, n, text)) {
        const bool chinese = g_nLanguage.load() != 0;
        AfxMessageBox(chinese ? QStringLiteral("字符长度错误!") : QStringLiteral("Char len error!"),
                      MB_OK, chinese ? kCaptionPromptChinese : kCaptionPromptEnglish);
        return false;
    }
    return true;
}

bool CopyStringToField(uint8_t* buf, int n, const QString& text) {
    const QByteArray bytes = EncodeDeviceText(text);
    // The test is >= rather than >, so an accepted text always leaves at least one trailing zero
    // byte in the field.
    if (!buf || bytes.size() >= n) return false;
    FillField(buf, n, bytes, 0);
    return true;
}

bool CopyStringToFieldPadded(uint8_t* buf, int n, const QString& text, int padWithSpaces) {
    const QByteArray bytes = EncodeDeviceText(text);
    if (!buf || n <= 0 || bytes.size() > n) return false;
    FillField(buf, n, bytes, padWithSpaces ? 0x20 : 0);
    return true;
}

int IsPresetNameUsed(int except, const QString& name, int stored, int len) {
    // Stored presets are compared over their 16-byte name field at kNameOffset, while records are
    // compared over their full size, and len is cut to whichever applies.
    const int fieldSize = stored ? kNameSize : kNameRecordSize;
    len = std::min(len, fieldSize);
    if (len <= 0) return 0;
    const QByteArray text = EncodeDeviceText(name);
    const QByteArray wanted = PaddedField(text.constData(), static_cast<int>(text.size()), len);
    // Stored presets are numbered 1..kPresetSlots, so slot 0 is never compared; the records run
    // 0..19.
    const int first = stored ? 1 : 0;
    const int last = stored ? kPresetSlots : kNameRecordCount - 1;
    ModelGuard guard(ModelLock());
    for (int i = first; i <= last; ++i) {
        if (i == except) continue;
        const uint8_t* field = stored ? PresetImage(i) + kNameOffset : g_byPresetNameRecords[i];
        if (PaddedField(reinterpret_cast<const char*>(field), fieldSize, len) == wanted) return 1;
    }
    return 0;
}

int IsBlankString(const QString& text) {
    return text.trimmed().isEmpty() ? 1 : 0;
}

void ResetUpdateHeaderState() {
    std::memset(g_byUpdateHeader, 0, sizeof g_byUpdateHeader);
    std::memset(g_byUpdateVersion, 0, sizeof g_byUpdateVersion);
}

QString DelayStepToText(int step) {
    // For example, step 476 gives 9.996 ms, shown as "9.996ms", and step 477 gives 11 ms, shown as
    // "11.0ms".
    const double ms = step <= 476 ? step * 0.021 : step - 466.0;
    return QString::asprintf(ms >= 10.0 ? "%0.1fms" : "%0.3fms", ms);
}

void RepairTweeterCrossovers() {
    constexpr int kGeneralType = 31 * kUnitSize + 7;
    constexpr int kCrossover = 32 * kUnitSize;
    ModelGuard guard(ModelLock());
    for (int j = 0; j < kOutCount; ++j) {
        // Byte 7 of unit 31 of each output record holds its speaker type; the crossover unit 32
        // holds words at offsets 0 and 4 and the high-pass slope at byte 3.
        uint8_t* record = g_byCurImage + RecordBase(kClassOutput, j);
        if (!IsTweeterType(record[kGeneralType])) continue;
        uint8_t* crossover = record + kCrossover;
        if (ReadWord(crossover) < 20) WriteWord(crossover, 20);
        if (ReadWord(crossover + 4) < 20) WriteWord(crossover + 4, 20000);
        if (crossover[3] == 8) crossover[3] = 1;
    }
}
