/*
 * Checks how one output channel goes to and from an archive. It covers the fixed order and width
 * of its fields, the 33-filter bank after them, the mute flags rebuilt from the loaded switch
 * levels, and what happens on short input. Load must throw CArchiveException on a short archive
 * and leave the target's archived state as it was. MakeOutput and the Store/Load helpers come from
 * the shared output fixture.
 */
#include "OutDataFixture.h"

namespace {

// The bank follows the head as 33 filter records of kFilterArchiveBytes each, so an archive is
// always the head size plus this.
constexpr int kBankBytes = 33 * kFilterArchiveBytes;

} // namespace

TEST_F(OutDataTest, ArchiveStoresTheFieldsInOrderThenTheBank) {
    CKTV_OutData& out = MakeOutput(0, 14);
    out.SetName("FL");
    out.SetPolarity(1);
    out.SetGain(0x0102);
    out.SetDelay(0x0304);
    out.SetInputRight(7);
    out.SetThirdLevel(8);
    out.SetLevel(9);
    out.SetAttack(0x0506);
    out.SetThreshold(0x0708);
    out.SetRelease(0x090A);
    out.GetBand(1)->SetGainIndex(230);
    out.UpdateEqBypass();

    const QByteArray bytes = Store(out);
    // Words are little-endian, so gain 0x0102 archives as 02 01. The name is a length byte, then
    // its text. Speaker type 0x0e is the 14 given to MakeOutput, and the first level byte is 01
    // because output 0 starts with its left input open at 1.
    const QByteArray head = QByteArray::fromHex("02464c" // name, length-prefixed
                                                "01"
                                                "01" // on, polarity
                                                "0201"
                                                "0403" // gain, delay
                                                "0e"   // speaker type
                                                "01"
                                                "07"
                                                "08"
                                                "09" // input left/right, third, level
                                                "0605"
                                                "0807"
                                                "0a09"       // attack, threshold, release
                                                "00000000"); // EQ bypassed
    // The head is compared as hex text, so a mismatch shows which field moved.
    ASSERT_EQ(bytes.size(), head.size() + kBankBytes);
    EXPECT_EQ(bytes.left(head.size()).toHex(), head.toHex());
}

TEST_F(OutDataTest, ArchiveRoundTripRestoresEveryArchivedFieldAndDerivesTheMutes) {
    CKTV_OutData& source = MakeOutput(0, 19);
    source.SetName(QString(300, QChar('n'))); // the long string form
    source.SetOn(0);
    source.SetPolarity(1);
    source.SetGain(0);
    source.SetDelay(480);
    source.SetInputLeft(0);
    source.SetInputRight(0);
    source.SetThirdLevel(0);
    source.SetLevel(66);
    source.SetAttack(9);
    source.SetThreshold(200);
    source.SetRelease(3);
    source.SetAllBandsBypass(1);
    source.UpdateEqBypass();
    source.GetBand(20)->SetGainIndex(250);
    // Not archived:
    source.SetEqFixedFreq(1);
    source.SetMixA3(1);
    source.SetInputLevel4(3);

    const QByteArray bytes = Store(source);
    EXPECT_EQ(bytes.left(4).toHex(), "ff2c016e"); // 0xFF, then the 16-bit length 300
    CKTV_OutData& target = MakeOutput(1);
    // The target's right mute is cleared first, so the check below shows Load setting it from the
    // zero switch rather than keeping it.
    target.SetInputRightMute(0);
    Load(target, bytes);

    EXPECT_EQ(target.GetName(), source.GetName());
    EXPECT_EQ(target.GetOn(), 0);
    EXPECT_EQ(target.GetPolarity(), 1);
    EXPECT_EQ(target.IsMuted(), 1);
    EXPECT_EQ(target.GetGain(), 0);
    EXPECT_EQ(target.GetDelay(), 480);
    EXPECT_EQ(target.GetSpeakerType(), 19);
    EXPECT_EQ(target.GetLevel(), 66);
    EXPECT_EQ(target.GetAttack(), 9);
    EXPECT_EQ(target.GetThreshold(), 200);
    EXPECT_EQ(target.GetRelease(), 3);
    EXPECT_EQ(target.IsEqBypassed(), 1);
    // Gain index 200 is 0 dB and each 10 steps add 1 dB, so index 250 loads back as 5.0 dB.
    EXPECT_EQ(target.GetBand(20)->GetGain(), 5.0);
    EXPECT_EQ(target.GetBand(20)->GetBypass(), source.GetBand(20)->GetBypass());
    EXPECT_EQ(target.GetHPF()->GetFreq(), 3400);
    // Switches at 0 load as muted levels, whatever the mute flags were.
    EXPECT_EQ(target.GetLeftMute(), 1);
    EXPECT_EQ(target.GetRightMute(), 1);
    EXPECT_EQ(target.GetThirdLevelMute(), 1);
    EXPECT_EQ(target.FormatInputRightText(), "0%");
    // Fields outside the archive keep their own values.
    EXPECT_EQ(target.GetEqFixedFreq(), 0);
    // The three unarchived fields keep the target's defaults of 0, 100 and 40, not the source's 1,
    // 1 and 3. The channel stays the target's own 1.
    EXPECT_EQ(target.GetMixA3(), 100);
    EXPECT_EQ(target.GetInputLevel4(), 40);
    EXPECT_EQ(target.GetChannel(), 1);
}

TEST_F(OutDataTest, ArchiveWithNonZeroSwitchesClearsTheMutes) {
    CKTV_OutData& source = MakeOutput(6);
    CKTV_OutData& target = MakeOutput(7);
    source.SetGain(600);
    target.SetGain(0);
    // Gain 0 on the target has set its left mute. Loading switches that are not zero must clear it
    // along with the other mutes.
    ASSERT_EQ(target.GetLeftMute(), 1);
    Load(target, Store(source));
    EXPECT_EQ(target.IsMuted(), 0);
    EXPECT_EQ(target.GetLeftMute(), 0);
    EXPECT_EQ(target.GetRightMute(), 0);
    EXPECT_EQ(target.GetThirdLevelMute(), 0);
}

TEST_F(OutDataTest, ShortArchiveThrowsAndLeavesTheOutputAsItWas) {
    CKTV_OutData& source = MakeOutput(0);
    source.SetName("Door");
    source.SetGain(300);
    for (int i = 0; i < 31; ++i)
        source.GetBand(i)->SetGainIndex(210);
    const QByteArray bytes = Store(source);

    CKTV_OutData& target = MakeOutput(1);
    target.SetName("Keep");
    target.GetBand(0)->SetGainIndex(190);
    const QByteArray before = Store(target);
    // The cuts fall inside the name, among the head fields, five filters plus seven bytes into the
    // bank, and on the very last byte. Each cut must throw and leave the target archiving exactly
    // as before.
    for (int cut : {3, 20, int(bytes.size()) - kBankBytes + 5 * kFilterArchiveBytes + 7,
                    int(bytes.size()) - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Load(target, bytes.left(cut)), CArchiveException);
        EXPECT_EQ(Store(target), before);
    }
}
