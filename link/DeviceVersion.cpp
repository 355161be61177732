/*
 * Checks the version bytes the device reported against the expected prefix, blanks them to refuse
 * a device, and builds and shows the mismatch warning. Every read or write of g_byDeviceVersion
 * holds the model lock. The warning compares the device's major digit with the software's and
 * names the range of versions that can connect. Equal majors give no text and no box.
 */
#include "DeviceVersion.h"

#include "AfxMessageBox.h"
#include "KTVCommand.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <algorithm>
#include <cstring>

bool IsDeviceVersionAccepted() {
    ModelGuard guard(ModelLock());
    // Only the first kDeviceVersionPrefixLength bytes are compared.
    return std::memcmp(g_byDeviceVersion, kExpectedDeviceVersion, kDeviceVersionPrefixLength) == 0;
}

void RefuseDeviceVersion(CKTVCommand& parser) {
    // The queued messages are dropped before the lock is taken, then every version byte is set to
    // a space.
    parser.ClearQueue();
    ModelGuard guard(ModelLock());
    std::fill(std::begin(g_byDeviceVersion), std::end(g_byDeviceVersion), uint8_t{' '});
}

namespace {
int DeviceMajorVersion() {
    ModelGuard guard(ModelLock());
    // The byte at index 7 is read as a decimal digit, so '3' gives 3.
    return g_byDeviceVersion[7] - '0';
}

QString DeviceLowerText(int language, int major) {
    const QString m = QString::number(major);
    // Language 1 selects the Chinese text; any other value selects English.
    if (language == 1)
        return QStringLiteral("设备版本比PC软件版本号低，只有版本号为“WTEV-HX") + m +
               QStringLiteral(".01到WTEV-HX") + m +
               QStringLiteral(".99”之间的设备才能和该版本的PC软件连接。");
    return QStringLiteral(
               " If device version is lower than the software version, only the device at "
               "version, WTEV-HX") +
           m + QStringLiteral(".01 to WTEV-HX") + m +
           QStringLiteral(".99, can be connected with this software.");
}

QString SoftwareLowerText(int language, int major) {
    const QString m = QString::number(major);
    if (language == 1)
        return QStringLiteral("PC软件版本比设备版本号低，只有版本号为“QTEV-HX") + m +
               QStringLiteral(".01到QTEV-HX") + m +
               QStringLiteral(".99”之间的PC软件才能和该版本的设备连接。");
    return QStringLiteral(
               " If software version is lower than the device version, only the software at "
               "version, QTEV-HX") +
           m + QStringLiteral(".01 to QTEV-HX") + m +
           QStringLiteral(".99, can be connected with this device.");
}
} // namespace

QString VersionMismatchText(int language) {
    const int device = DeviceMajorVersion();
    // For example, device 2 with software 3 names the device range 3.01 to 3.99. Device 4 with
    // software 3 names the software range 4.01 to 4.99.
    if (device < kSoftwareMajorVersion) return DeviceLowerText(language, kSoftwareMajorVersion);
    if (device > kSoftwareMajorVersion) return SoftwareLowerText(language, device);
    return {};
}

int ShowVersionMismatch() {
    const int language = g_nLanguage;
    const QString text = VersionMismatchText(language);
    // Equal majors show no box and return 0; otherwise the box's result is returned.
    if (text.isEmpty()) return 0;
    return AfxMessageBox(text, MB_OK,
                         language == 1 ? kCaptionWarningChinese : kCaptionWarningEnglish);
}
