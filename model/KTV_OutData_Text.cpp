// The texts that describe an output's values (the parameter table's cells).

#include "KTV_OutData.h"

#include "ChannelCommon.h"

#include <array>

namespace {

// "ON" / "OFF", as the input-left and input-right switches are shown.
QString OnOff(bool on) {
    return QString::fromLatin1(on ? "ON" : "OFF");
}

QString Percent(int value) {
    return QString::asprintf("%d%%", value);
}

} // namespace

QString CKTV_OutData::FormatGain() const {
    if (m_bMuted) return QStringLiteral("-60.0dB");
    return QString::asprintf("%0.1fdB", m_nGain * 0.1 - 60.0);
}

QString CKTV_OutData::FormatPolarity() const {
    return InputPhaseText(m_byPolarity);
}

QString CKTV_OutData::FormatOn() const {
    return InputSwitchText(m_byOn);
}

QString CKTV_OutData::FormatDelay() const {
    return InputDelayText(m_nDelay);
}

QString CKTV_OutData::FormatThreshold() const {
    return QString::asprintf("%0.1fdBu", m_nThreshold * 0.1 - 30.0);
}

QString CKTV_OutData::FormatAttack() const {
    if (m_nAttack > 6) return QString::asprintf("%dms", m_nAttack - 6);
    return QString::asprintf("%0.1fms", (m_nAttack + 3) * 0.1);
}

QString CKTV_OutData::FormatRelease() const {
    static constexpr std::array<const char*, 6> kTexts{"Atk * 2", "Atk * 4",  "Atk * 6",
                                                       "Atk * 8", "Atk * 16", "Atk * 32"};
    if (m_nRelease < 0 || m_nRelease >= int(kTexts.size())) return {};
    return QString::fromLatin1(kTexts[m_nRelease]);
}

QString CKTV_OutData::FormatSwitchBitText(int k) const {
    return InputSwitchText(k >= 0 && k < 5 && (m_bySwitchBits >> k & 1));
}

QString CKTV_OutData::FormatInputLeftText() const {
    return Percent(m_bLeftMute ? 0 : m_byInputLeft);
}

QString CKTV_OutData::FormatInputRightText() const {
    return Percent(m_bRightMute ? 0 : m_byInputRight);
}

QString CKTV_OutData::FormatInputLevel3Text() const {
    return Percent(m_byInputLevel3);
}

QString CKTV_OutData::FormatInputLevel4Text() const {
    return Percent(m_byInputLevel4);
}

QString CKTV_OutData::FormatThirdLevelText() const {
    return Percent(m_bThirdLevelMute ? 0 : m_byThirdLevel);
}

QString CKTV_OutData::FormatBalanceText() const {
    return QString::asprintf("%d%%:%d%%", int(m_byLevel), 100 - m_byLevel);
}

QString CKTV_OutData::FormatInputLeftOnText() const {
    return OnOff(m_byInputLeft != 0);
}

QString CKTV_OutData::FormatInputRightOnText() const {
    return OnOff(m_byInputRight != 0);
}
