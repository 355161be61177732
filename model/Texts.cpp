/*
 * Holds the bilingual message pairs, the shared link and file strings with their start values, the
 * product variant, and the lookup of a variant's PC-software version text. TextPair's
 * parameterless Text reads the language flag on every call.
 */
#include "Texts.h"

#include "LinkState.h"

// The flag is loaded at each call, so a language change shows in every text fetched after it,
// though texts already shown stay as they were.
QString TextPair::Text() const {
    return Text(g_nLanguage.load());
}

// clang-format off
constinit const TextPair TextUsbConnectFail{u"连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!", u"Connection failure!"};
// constinit forces constant initialization, so these pairs are ready before any dynamic
// initializer of another file could read them.
constinit const TextPair TextWifiConnectFail{u"连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!", u"Connection failure!"};
constinit const TextPair TextNotConnected{u"未连接设备", u"Not connected devices"};
constinit const TextPair TextConnected{u"已连接设备", u"Connected device"};
constinit const TextPair TextWifiDefaultOk{u"恢复WIFI出厂设置成功", u"Load WIFI factory default success"};
constinit const TextPair TextWifiDefaultFail{u"恢复WIFI出厂设置失败", u"Load WIFI factory default failure"};
constinit const TextPair TextRestoreAllEq{u"是否恢复所有均衡?", u"Whether Restore All EQ?"};
constinit const TextPair TextBypassAllEq{u"是否直通所有均衡?", u"Whether ByPass All EQ?"};
constinit const TextPair TextResetAllEq{u"是否重置所有均衡?", u"Whether the reset All EQ?"};
constinit const TextPair TextPeqToGeq{u"是否把参量均衡模式转换为图示均衡模式?", u"Whether the P.EQ Mode convert to G.EQ Mode?"};
constinit const TextPair TextGeqToPeq{u"是否把图示均衡模式转换为参量均衡模式?", u"Whether the G.EQ Mode convert to P.EQ Mode?"};
constinit const TextPair TextCaptionPrompt{u"提示", u"Prompting"};
constinit const TextPair TextCaptionWarning{u"警告", u"Warning"};
constinit const TextPair TextSoftwareVersion{u"软件版本 ", u"Software version "};
// clang-format on

SharedValue<QString> NetworkItemText{QStringLiteral("WIFI")};
// Starts at the WiFi module's factory address until its owner stores another.
SharedValue<QString> DeviceAddress{QString(kDefaultDeviceAddress)};
SharedValue<QString> CurrentUsbPath;
SharedValue<QString> WholeMachineFilePath;
SharedValue<QString> UpdateFilePath;
SharedValue<QString> LanguageName;

// Starts at variant 2, whose version text is PcVersionText2.
std::atomic<int> g_nProductVariant{2};

// Variant 2 gives "QNUS-BV1.01 ", variant 3 an empty text, and any number outside 1..3 a
// default-constructed QLatin1String.
QLatin1String PcVersionText(int variant) {
    switch (variant) {
    case 1:
        return PcVersionText1;
    case 2:
        return PcVersionText2;
    case 3:
        return PcVersionText3;
    default:
        return QLatin1String();
    }
}
