/*
 * Tests the bilingual texts and the fixed strings. Each TextPair picks its wording from the global
 * language flag unless a language is passed explicitly. The product, version, extension and filter
 * strings are compared with fixed values, and the shared state strings are checked for their
 * starting contents and for holding what is stored in them.
 */
#include "LinkState.h"
#include "Texts.h"

#include <gtest/gtest.h>

namespace {

// Sets the language flag for one test and restores it afterwards.
class LanguageScope {
public:
    // exchange returns the previous flag, and the destructor puts it back when the scope ends,
    // even after a failed EXPECT.
    explicit LanguageScope(int language) : m_saved(g_nLanguage.exchange(language)) {}
    ~LanguageScope() { g_nLanguage.store(m_saved); }

private:
    int m_saved;
};

struct PairCase {
    const TextPair* pair;
    const char* chinese;
    const char* english;
};

const PairCase kPairs[] = {
    {&TextUsbConnectFail, "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!",
     "Connection failure!"},
    {&TextWifiConnectFail, "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!",
     "Connection failure!"},
    {&TextNotConnected, "未连接设备", "Not connected devices"},
    {&TextWifiDefaultFail, "恢复WIFI出厂设置失败", "Load WIFI factory default failure"},
    {&TextBypassAllEq, "是否直通所有均衡?", "Whether ByPass All EQ?"},
    {&TextResetAllEq, "是否重置所有均衡?", "Whether the reset All EQ?"},
    {&TextPeqToGeq, "是否把参量均衡模式转换为图示均衡模式?",
     "Whether the P.EQ Mode convert to G.EQ Mode?"},
    {&TextCaptionPrompt, "提示", "Prompting"},
    {&TextCaptionWarning, "警告", "Warning"},
    {&TextSoftwareVersion, "软件版本 ", "Software version "},
};

TEST(Texts, PairsFollowTheLanguageFlag) {
    for (const auto& c : kPairs) {
        SCOPED_TRACE(c.english);
        {
            LanguageScope chinese(1);
            // With no argument, Text() reads g_nLanguage at the moment of the call.
            EXPECT_EQ(c.pair->Text(), QString::fromUtf8(c.chinese));
        }
        {
            LanguageScope english(0);
            EXPECT_EQ(c.pair->Text(), QString::fromUtf8(c.english));
        }
        // An explicit language overrides the flag, which by now has its value from before the
        // test.
        EXPECT_EQ(c.pair->Text(1), QString::fromUtf8(c.chinese));
        EXPECT_EQ(c.pair->Text(0), QString::fromUtf8(c.english));
    }
}

TEST(Texts, OnlyFlagOneMeansChinese) {
    LanguageScope other(2);
    // A flag of 2 still selects English, because only 1 means Chinese.
    EXPECT_EQ(TextConnected.Text(), "Connected device");
}

TEST(Texts, ProductVersionsExtensionsAndFilters) {
    // Each extension is the bare suffix, and its filter is built as ".ext|*.ext||"; for example,
    // bin gives ".bin|*.bin||".
    const std::pair<QString, const char*> cases[] = {
        {ProductTitle, "ORVEKR9Z"},
        {ProductName, "ORVEKR9Z"},
        {PcVersionText1, "QLOD-FV1.10 (Q58)"},
        {PcVersionText2, "QNUS-BV1.01 "},
        {PcVersionText3, ""},
        {ExtSinglePreset, "kvns"},
        {FilterSinglePreset, ".kvns|*.kvns||"},
        {ExtWholeMachine, "kvna"},
        {FilterWholeMachine, ".kvna|*.kvna||"},
        {ExtChannelMap, "jssh"},
        {FilterChannelMap, ".jssh|*.jssh||"},
        {ExtFirmware, "bin"},
        {FilterFirmware, ".bin|*.bin||"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromUtf8(expected));
}

TEST(Texts, StateStringsStartAsGivenAndHoldWhatOwnersStore) {
    // These are the starting values, so they only hold while no earlier test has stored into these
    // strings.
    EXPECT_EQ(NetworkItemText.Get(), "WIFI");
    EXPECT_EQ(DeviceAddress.Get(), QString(kDefaultDeviceAddress));
    EXPECT_TRUE(CurrentUsbPath.Get().isEmpty());
    EXPECT_TRUE(WholeMachineFilePath.Get().isEmpty());
    EXPECT_TRUE(LanguageName.Get().isEmpty());

    UpdateFilePath.Set("/tmp/firmware.bin");
    EXPECT_EQ(UpdateFilePath.Get(), "/tmp/firmware.bin");
    // Restoring the empty path keeps later tests from seeing the stored value.
    UpdateFilePath.Set({});
}

} // namespace
