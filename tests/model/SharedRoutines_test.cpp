/*
 * Tests the shared helpers: the send lock is the model lock itself, the USB path lists store what
 * they are given, the link flags clear, elapsed ticks format as seconds, and integers convert to
 * text in any radix from 2 to 36.
 */
#include "SharedRoutines.h"

#include <gtest/gtest.h>

namespace {

TEST(SendLock, IsTheRecursiveModelLock) {
    EXPECT_EQ(&SendLock(), &ModelLock());
    // The same thread locks again through try_lock, which succeeds only because the mutex is
    // recursive; the unlock at the end balances it before the outer guard releases.
    std::lock_guard outer(SendLock());
    ASSERT_TRUE(SendLock().try_lock()); // a sending sequence may call another that locks
    ModelGuard model(ModelLock());
    SendLock().unlock();
}

TEST(UsbPaths, ListsHoldWhatTheEnumerationStores) {
    // The lists are expected to start empty; the Set({}) calls at the end restore that for later
    // tests.
    EXPECT_TRUE(UsbDevicePaths.Get().isEmpty());
    UsbDevicePaths.Set({"/dev/hidraw1", "/dev/hidraw3"});
    UsbChoicePaths.Update([](QStringList& paths) { paths.append("/dev/hidraw3"); });
    EXPECT_EQ(UsbDevicePaths.Get(), QStringList({"/dev/hidraw1", "/dev/hidraw3"}));
    EXPECT_EQ(UsbChoicePaths.Get(), QStringList({"/dev/hidraw3"}));
    UsbDevicePaths.Set({});
    UsbChoicePaths.Set({});
}

TEST(LinkFlags, ClearCommFlagsZeroesAllFourteenBytes) {
    for (int i = 0; i < kLinkFlagBytes; ++i)
        g_byLinkFlags[i].store(static_cast<uint8_t>(0x80 | i));
    ClearCommFlags();
    for (const auto& b : g_byLinkFlags)
        EXPECT_EQ(b.load(), 0);
}

TEST(FormatElapsedSeconds, DividesByTheStoredFrequency) {
    // At 3,579,545 ticks per second, 7,159,090 ticks is exactly 2 seconds; exchange keeps the old
    // frequency so it can be restored at the end.
    const int64_t saved = g_llPerformanceFrequency.exchange(3'579'545);
    EXPECT_EQ(FormatElapsedSeconds(7'159'090), QString::fromUtf8("延时(秒)=2.000000 "));
    EXPECT_EQ(FormatElapsedSeconds(0), QString::fromUtf8("延时(秒)=0.000000 "));
    // A zero frequency gives 0 seconds instead of a division by zero.
    g_llPerformanceFrequency.store(0);
    EXPECT_EQ(FormatElapsedSeconds(1234), QString::fromUtf8("延时(秒)=0.000000 "));
    g_llPerformanceFrequency.store(saved);
}

TEST(IntToHexString, DigitsInEveryRadix) {
    struct Case {
        int32_t value;
        int radix;
        const char* text;
    };
    // Negative values outside radix 10 show their 32-bit two's-complement pattern, e.g. -1 in
    // radix 16 is FFFFFFFF. Radix-16 results shorter than four digits are zero-padded to four, as
    // with 10 giving 000A, while other radixes get no padding.
    const Case cases[] = {
        {10, 16, "000A"},
        {0xABCDE, 16, "ABCDE"},
        {255, 10, "255"},
        {0, 16, "0000"},
        {0xFFF, 16, "0FFF"},
        {-1, 16, "FFFFFFFF"},
        {-255, 10, "-255"},
        {INT32_MIN, 10, "-2147483648"},
        {5, 2, "101"},
        {-1, 2, "11111111111111111111111111111111"},
        {INT32_MIN, 2, "10000000000000000000000000000000"},
        {-1, 3, "102002022201221111210"},
        {-1, 4, "3333333333333333"},
        {35, 36, "Z"},
        {-1, 36, "1Z141Z3"},
        {7, 8, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToHexString(c.value, c.radix), QString::fromLatin1(c.text))
            << c.value << " radix " << c.radix;
}

// Any radix outside 2..36 gives empty text instead of digits.
TEST(IntToHexString, UnsupportedRadixGivesEmptyText) {
    for (int radix : {-16, 0, 1, 37, 100})
        EXPECT_TRUE(IntToHexString(42, radix).isEmpty()) << radix;
}

} // namespace
