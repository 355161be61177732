/*
 * Defines the send lock as the model lock, the two USB device-path lists and the tick rate, and
 * formats elapsed times and integers in a radix. The tick rate starts from steady_clock's period,
 * so FormatElapsedSeconds works before start-up stores its own counter rate.
 */
#include "SharedRoutines.h"

#include <array>
#include <charconv>
#include <chrono>

std::recursive_mutex& SendLock() {
    return ModelLock();
}

SharedValue<QStringList> UsbDevicePaths;
SharedValue<QStringList> UsbChoicePaths;

// Ticks per second is the period's denominator over its numerator; a period of 1/1000000000 second
// gives 1000000000.
std::atomic<int64_t> g_llPerformanceFrequency{std::chrono::steady_clock::period::den /
                                              std::chrono::steady_clock::period::num};

QString FormatElapsedSeconds(int64_t ticks) {
    const int64_t frequency = g_llPerformanceFrequency.load();
    // The zero check keeps a missing rate from dividing by zero; 2500 ticks at 1000 per second
    // give 2.5.
    const double seconds =
        frequency > 0 ? static_cast<double>(ticks) / static_cast<double>(frequency) : 0.0;
    return QString::asprintf("延时(秒)=%f ", seconds);
}

QString IntToHexString(int32_t value, int radix) {
    if (radix < 2 || radix > 36) return {};
    // 32 binary digits and a sign are the longest result.
    std::array<char, 33> digits{};
    // Only radix 10 keeps the sign, so -1 gives "-1" there, while radix 16 formats the unsigned
    // pattern "FFFFFFFF".
    const auto [end, error] =
        radix == 10 ? std::to_chars(digits.data(), digits.data() + digits.size(), value)
                    : std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<uint32_t>(value), radix);
    if (error != std::errc{}) return {};
    QString text = QString::fromLatin1(digits.data(), end - digits.data()).toUpper();
    // Hex value 10 becomes "A", then "000A"; longer results stay as they are.
    if (radix == 16 && text.size() < 4) text = text.rightJustified(4, u'0');
    return text;
}
