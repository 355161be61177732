#pragma once

#include "SharedValue.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <atomic>

// Program-wide texts: the user messages that several windows share, the product and version
// texts, the file extensions with their file-dialog filters, and the strings that hold link and
// file state. They exist for the whole run of the program.

// One user message in both languages. The user picks the text at the point of use: Chinese when
// the language flag (g_nLanguage) is 1, English otherwise. Nothing is reloaded when the language
// changes.
struct TextPair {
    QStringView chinese;
    QStringView english;

    QString Text(int language) const { return (language == 1 ? chinese : english).toString(); }
    QString Text() const; // in the current language
};

// Message pairs.
extern const TextPair TextUsbConnectFail;  // a USB connection cannot be made or is lost
extern const TextPair TextWifiConnectFail; // the same for the network link
extern const TextPair TextNotConnected;    // connection status label: no device
extern const TextPair TextConnected;       // connection status label: device connected
extern const TextPair TextWifiDefaultOk;   // the network module's factory settings were restored
extern const TextPair TextWifiDefaultFail; // restoring them failed
extern const TextPair TextRestoreAllEq;    // confirmation before restoring all EQ bands
extern const TextPair TextBypassAllEq;     // confirmation before bypassing all EQ bands
extern const TextPair TextResetAllEq;      // confirmation before resetting all EQ bands
extern const TextPair TextPeqToGeq;        // confirmation before parametric -> graphic EQ mode
extern const TextPair TextGeqToPeq;        // confirmation before graphic -> parametric EQ mode
extern const TextPair TextCaptionPrompt;   // caption of confirmation and information boxes
extern const TextPair TextCaptionWarning;  // caption of warning boxes
extern const TextPair TextSoftwareVersion; // the version dialog's prefix of the version text

// Product and version texts.
inline constexpr QLatin1String ProductTitle{"ORVEKR9Z"};
inline constexpr QLatin1String ProductName{"ORVEKR9Z"};
inline constexpr QLatin1String PcVersionText1{"QLOD-FV1.10 (Q58)"}; // product mode 1
inline constexpr QLatin1String PcVersionText2{"QNUS-BV1.01 "};      // product mode 2 (at start)
inline constexpr QLatin1String PcVersionText3{""};                  // product mode 3

// The product variant, 1..3: it selects the PC-software version text. 2 at start; the device
// version check sets it to 2 again whenever it accepts a device.
extern std::atomic<int> g_nProductVariant;
// The PC-software version text of a product variant; empty for any other number.
QLatin1String PcVersionText(int variant);

// File extensions (the file dialog's default extension) and file-dialog filters ("|" separated).
inline constexpr QLatin1String ExtSinglePreset{"kvns"};
inline constexpr QLatin1String FilterSinglePreset{".kvns|*.kvns||"};
inline constexpr QLatin1String ExtWholeMachine{"kvna"};
inline constexpr QLatin1String FilterWholeMachine{".kvna|*.kvna||"};
inline constexpr QLatin1String ExtChannelMap{"jssh"};
inline constexpr QLatin1String FilterChannelMap{".jssh|*.jssh||"};
inline constexpr QLatin1String ExtFirmware{"bin"};
inline constexpr QLatin1String FilterFirmware{".bin|*.bin||"};

// The factory address of the device's WiFi module.
inline constexpr QLatin1String kDefaultDeviceAddress{"10.10.100.254"};

// Link and file state, filled by their owners; shared between the user-interface thread and the
// link threads.
extern SharedValue<QString> NetworkItemText;      // network entry of the device menu ("WIFI")
extern SharedValue<QString> DeviceAddress;        // network address of the WiFi module
extern SharedValue<QString> CurrentUsbPath;       // device path of the USB device in use
extern SharedValue<QString> WholeMachineFilePath; // path chosen for a whole-machine preset file
extern SharedValue<QString> UpdateFilePath;       // last firmware-update file path
extern SharedValue<QString> LanguageName;         // "Chinese" or "English", kept in the registry
