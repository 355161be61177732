#pragma once

#include <QString>

class CKTVCommand;

// The product prefix a device version must start with, compared byte by byte, case and all.
inline constexpr char kExpectedDeviceVersion[] = "WNUS-BV1.00";
inline constexpr int kDeviceVersionPrefixLength = 6; // "WNUS-B"
// The software's major version, compared with the device's by ShowVersionMismatch.
inline constexpr int kSoftwareMajorVersion = 1;

// True when the stored device version (the model's 12 version bytes) starts with the product
// prefix.
bool IsDeviceVersionAccepted();
// After a refused device: the send queue is cleared and the 12 version bytes become blanks.
void RefuseDeviceVersion(CKTVCommand& parser);

// The compatibility text for the device's version (its major version is the digit at index 7):
// the device's lower, the software's lower, or empty for equal majors; in the language given
// (1 Chinese, else English).
QString VersionMismatchText(int language);
// Shows that text (Chinese with caption code -4, English with -5); the box's result, 0 when the
// majors are equal and nothing is shown.
int ShowVersionMismatch();
