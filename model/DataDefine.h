#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Fixed-size text fields of the parameter image, preset-name checks and the program-wide strings.
// Text that lives in the image travels to the device as bytes: every length below counts bytes of
// the GB18030 encoding, never characters. Callers that pass a buffer inside a shared image or block
// hold ModelLock() around the call.

// --- Program-wide strings -------------------------------------------------------------------

// The serial link's port name; "NULL" at start and changed by nothing.
extern QString g_strSerialPort;
// The name the current preset takes once one of its parameters has been changed.
extern const QString g_strCustomPresetName; // "Custom"
// The preset name last shown (empty at start). The send scan compares it with "Custom" and sets it
// once it has named the current preset "Custom"; the main view sets it when it shows a name.
// Shared by both threads: read and write it under ModelLock().
extern QString g_strShownPresetName;

// Two label tables that nothing reads.
inline constexpr const char* kBandLabels[15] = {"25",   "40",   "63",   "100",   "160",
                                                "250",  "400",  "630",  "1000",  "1600",
                                                "2500", "4000", "6288", "10000", "16000"};
inline constexpr const char* kChannelLabels[8] = {"CH1", "CH2", "CH3", "CH4",
                                                  "CH5", "CH6", "CH7", "CH8"};

// --- Text codec -----------------------------------------------------------------------------

// The GB18030 bytes of a text, and the text of GB18030 bytes.
QByteArray EncodeDeviceText(const QString& text);
QString DecodeDeviceText(const char* bytes, int size);

// --- Fixed-size fields ----------------------------------------------------------------------

// The text of the first n - 1 bytes of buf (up to the first NUL), trimmed on both sides.
QString BufferToString(const uint8_t* buf, int n);

// The text of the n bytes of buf (up to the first NUL), trimmed on both sides.
QString BufferToStringN(const uint8_t* buf, int n);

// Copies a text of fewer than n bytes into buf, fills with 0 up to byte n - 1 and puts 0 in byte
// n - 1; returns true. A text of n bytes or more is refused: the buffer stays as it was, the
// message box shows "Char len error!" ("字符长度错误!" in Chinese) and the result is false.
bool StringToBuffer(uint8_t* buf, int n, const QString& text);

// Copies a text of fewer than n bytes into buf and fills the rest with 0; false (buffer unchanged,
// no message) for a longer text.
bool CopyStringToField(uint8_t* buf, int n, const QString& text);

// Copies a text of at most n bytes into buf and fills the rest with spaces (padWithSpaces non-zero)
// or 0; a text of exactly n bytes fills the field. False (buffer unchanged, no message) for a
// longer text.
bool CopyStringToFieldPadded(uint8_t* buf, int n, const QString& text, int padWithSpaces);

// --- Name checks ----------------------------------------------------------------------------

// Records of twenty named entries that IsPresetNameUsed compares in its second mode; the name is
// at the start of each record. Nothing fills them.
constexpr int kNameRecordCount = 20;
constexpr int kNameRecordSize = 168;
extern uint8_t g_byPresetNameRecords[kNameRecordCount][kNameRecordSize];

// With stored non-zero: 1 when the first len bytes of the name field of a stored preset 1..6 other
// than preset number `except` equal those of `name`, else 0. With stored 0 the same over the twenty
// records above, `except` being a record index 0..19. Both sides are compared as zero-padded
// fields of len bytes (bytes after the first NUL count as 0), so a short name never reads past its
// end. len is limited to the field size (16 for a preset name); len <= 0 gives 0.
int IsPresetNameUsed(int except, const QString& name, int stored, int len);

// 1 when the text is empty after trimming both sides, else 0.
int IsBlankString(const QString& text);

// --- Firmware-update file state -------------------------------------------------------------

// The header bytes and version bytes of the last update file read.
extern uint8_t g_byUpdateHeader[4];
extern uint8_t g_byUpdateVersion[8];

// Clears the update file state before an update file is read.
void ResetUpdateHeaderState();

// --- Routines that nothing calls ------------------------------------------------------------

// A delay step as text: steps up to 476 are step x 0.021 ms, larger steps step - 466 ms; one
// decimal from 10 ms upward, else three; followed by "ms".
QString DelayStepToText(int step);

// For every output of the current image whose speaker type is a tweeter (1, 7, 13, 16, 19): a
// high-pass frequency below 20 becomes 20, a low-pass frequency below 20 becomes 20000 and a
// high-pass slope of 8 (off) becomes 1. Takes ModelLock().
void RepairTweeterCrossovers();

// The low 8 bits of v, and its twin.
constexpr int LowByte(int v) {
    return v & 0xFF;
}
constexpr int LowByteOf(int v) {
    return LowByte(v);
}

// Twins of StringToBuffer and BufferToStringN, kept beside them.
inline bool StringToNameField(uint8_t* buf, int n, const QString& text) {
    return StringToBuffer(buf, n, text);
}
inline QString NameFieldToString(const uint8_t* buf, int n) {
    return BufferToStringN(buf, n);
}
