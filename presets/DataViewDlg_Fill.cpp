// The table's contents: one column per channel, one row per value, the texts the parameter
// classes format.

#include "DataViewDlg.h"

#include "Effect_Data.h"
#include "Filter.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "MIC_InData.h"
#include "Music_InData.h"

namespace {

// Column widths in pixels: the row headings, two wide columns, then the rest.
constexpr int kHeadingWidth = 110;
constexpr int kWideWidth = 90;
constexpr int kNarrowWidth = 80;

// The rows of the values below the EQ bands.
constexpr int kRowHpfType = 55;
constexpr int kRowLpfType = 56;
constexpr int kRowHpf = 58; // family, frequency, slope
constexpr int kRowLpf = 62; // family, frequency, slope
constexpr int kRowPolarity = 66;
constexpr int kRowDelay = 67;
constexpr int kRowGain = 68;
constexpr int kRowInputLeft = 70;
constexpr int kRowInputRight = 71;
constexpr int kRowThirdLevel = 72;
constexpr int kRowOn = 73;
constexpr int kRowLevel = 74;
constexpr int kRowLimiter = 76; // threshold, attack, release
constexpr int kRowGate = 79;
constexpr int kRowEcho = 82;
constexpr int kRowReverb = 88;

// Columns of the channels and the bands each shows.
constexpr int kMicColumn = 1;
constexpr int kMicBands = 9;
constexpr int kMusicColumn = 2;
constexpr int kMusicInputs = 4;
constexpr int kMusicBands = 7;
constexpr int kEffectColumn = 6;
constexpr int kEffectBands = 3;
constexpr int kOutputColumn = 7;
constexpr int kOutputs = 12;
constexpr int kWideOutputBands = 6; // outputs 1 and 2
constexpr int kOutputBands = 3;
// The only output whose crossover type texts and low-pass are shown.
constexpr int kFullCrossoverOutput = 5;

} // namespace

// Every Fill method writes its cells through this one place.
void CDataViewDlg::SetItem(int row, int col, const QString& text) {
    // The list keeps no text for a column it does not have.
    m_list->SetItemText(row, col, text);
}

// A band takes rows from 6 * band on; for example, band 2 fills rows 12 to 16. A null filter
// leaves its rows empty.
void CDataViewDlg::FillBand(int col, int band, const CFilter* filter, bool shelfSlope) {
    if (filter == nullptr) return;
    const int row = 6 * band;
    SetItem(row, col, filter->GetTypeText());
    SetItem(row + 1, col, filter->GetGainText());
    SetItem(row + 2, col, filter->GetFreqText());
    // With shelfSlope set and a filter type other than 0, row + 3 gets the shelf slope and the Q
    // row stays empty; otherwise row + 3 holds the bandwidth and row + 4 the Q.
    if (shelfSlope && filter->GetType() != 0) {
        SetItem(row + 3, col, filter->GetShelfSlopeText());
        return;
    }
    SetItem(row + 3, col, filter->GetBwText());
    SetItem(row + 4, col, filter->GetQText());
}

// Reads m_pMic, which FillTable sets just before the call; nine bands cover rows 0 to 52, above
// the crossover rows that start at 55.
void CDataViewDlg::FillMicrophone(int col) {
    for (int b = 0; b < kMicBands; ++b)
        FillBand(col, b, m_pMic->GetBand(b), true);
    // Both crossovers show family, frequency and slope in the three rows from kRowHpf and from
    // kRowLpf.
    const CFilter* hpf = m_pMic->GetHPF();
    const CFilter* lpf = m_pMic->GetLPF();
    SetItem(kRowHpf, col, hpf->GetFamilyText());
    SetItem(kRowHpf + 1, col, hpf->GetFreqText());
    SetItem(kRowHpf + 2, col, hpf->GetXoverSlopeText());
    SetItem(kRowLpf, col, lpf->GetFamilyText());
    SetItem(kRowLpf + 1, col, lpf->GetFreqText());
    SetItem(kRowLpf + 2, col, lpf->GetXoverSlopeText());
    SetItem(kRowGain, col, m_pMic->FormatGain());
    SetItem(kRowOn, col, m_pMic->FormatSwitch());
    SetItem(kRowLevel, col, m_pMic->FormatLevel());
    SetItem(kRowGate, col, m_pMic->FormatThreshold());
}

// Uses m_pMusic as FillTable last set it; only seven bands, gain, switch and gate are shown, so
// the crossover rows stay empty in music columns.
void CDataViewDlg::FillMusic(int col) {
    for (int b = 0; b < kMusicBands; ++b)
        FillBand(col, b, m_pMusic->GetBand(b), true);
    SetItem(kRowGain, col, m_pMusic->GetGainText());
    SetItem(kRowOn, col, m_pMusic->GetOnText());
    SetItem(kRowGate, col, m_pMusic->GetGateText());
}

// Effect bands pass shelfSlope false, so each one shows bandwidth and Q; the crossovers below show
// only family and frequency, with no slope row.
void CDataViewDlg::FillEffect(int col) {
    for (int b = 0; b < kEffectBands; ++b)
        FillBand(col, b, m_pEffect->GetBand(b), false);
    SetItem(kRowHpf, col, m_pEffect->GetHPF()->GetFamilyText());
    SetItem(kRowHpf + 1, col, m_pEffect->GetHPF()->GetFreqText());
    SetItem(kRowLpf, col, m_pEffect->GetLPF()->GetFamilyText());
    SetItem(kRowLpf + 1, col, m_pEffect->GetLPF()->GetFreqText());
    // The gain row of this column carries the fourth reverb value.
    SetItem(kRowGain, col, m_pEffect->FormatReverbParam4Text());
    const QString echo[] = {m_pEffect->FormatEchoParam3Text(), m_pEffect->FormatEchoDelayText(),
                            m_pEffect->FormatEchoBalanceText(), m_pEffect->FormatEchoParam4Text(),
                            m_pEffect->FormatEchoParam5Text()};
    const QString reverb[] = {m_pEffect->FormatReverbParam2Text(),
                              m_pEffect->FormatReverbTimeText(), m_pEffect->FormatReverbDelayText(),
                              m_pEffect->FormatReverbParam3Text()};
    // Five echo texts fill rows 82 to 86 and four reverb texts fill rows 88 to 91, in the order of
    // the arrays above.
    for (int i = 0; i < 5; ++i)
        SetItem(kRowEcho + i, col, echo[i]);
    for (int i = 0; i < 4; ++i)
        SetItem(kRowReverb + i, col, reverb[i]);
}

void CDataViewDlg::FillOutput(int col, int output) {
    // Output indexes 0 and 1 show six bands; any other index shows three.
    const int bands = output < 2 ? kWideOutputBands : kOutputBands;
    for (int b = 0; b < bands; ++b)
        FillBand(col, b, m_pOut->GetBand(b), true);
    const CFilter* hpf = m_pOut->GetHPF();
    const CFilter* lpf = m_pOut->GetLPF();
    // Only output index 5 shows the crossover type texts and the low-pass; other outputs leave
    // those rows empty.
    if (output == kFullCrossoverOutput) {
        SetItem(kRowHpfType, col, m_pOut->FormatHpfTypeText());
        SetItem(kRowLpfType, col, m_pOut->FormatLpfTypeText());
        SetItem(kRowLpf, col, lpf->GetFamilyText());
        SetItem(kRowLpf + 1, col, lpf->GetFreqText());
        SetItem(kRowLpf + 2, col, lpf->GetXoverSlopeText());
    }
    SetItem(kRowHpf, col, hpf->GetFamilyText());
    SetItem(kRowHpf + 1, col, hpf->GetFreqText());
    SetItem(kRowHpf + 2, col, hpf->GetXoverSlopeText());
    SetItem(kRowPolarity, col, m_pOut->FormatPolarity());
    SetItem(kRowDelay, col, m_pOut->FormatDelay());
    SetItem(kRowGain, col, m_pOut->FormatGain());
    SetItem(kRowInputLeft, col, m_pOut->FormatInputLeftText());
    SetItem(kRowInputRight, col, m_pOut->FormatInputRightText());
    SetItem(kRowThirdLevel, col, m_pOut->FormatThirdLevelText());
    SetItem(kRowOn, col, m_pOut->FormatOn());
    // The limiter's threshold, attack and release take rows 76 to 78.
    SetItem(kRowLimiter, col, m_pOut->FormatThreshold());
    SetItem(kRowLimiter + 1, col, m_pOut->FormatAttack());
    SetItem(kRowLimiter + 2, col, m_pOut->FormatRelease());
}

// Columns and rows are inserted even without data, so a missing parameter set still gives a table
// of headings.
void CDataViewDlg::FillTable() {
    for (int col = 0; col < kTableColumns; ++col) {
        // Column 0 is 110 pixels wide, columns 1 and 2 are 90, and columns 3 to 9 are 80.
        const int width = col == 0 ? kHeadingWidth : col <= 2 ? kWideWidth : kNarrowWidth;
        m_list->InsertColumn(col, m_strColumns[size_t(col)], LVCFMT_CENTER, width);
    }
    // One item per row heading, all 174 of them, is inserted before any value is set.
    for (int row = 0; row < kRows; ++row)
        m_list->InsertItem(row, m_strFillHeadings[size_t(row)]);
    if (m_pData == nullptr) return;

    // Each member pointer is stored before its Fill call, which reads it; a null part leaves its
    // column empty.
    if ((m_pMic = m_pData->GetMicInData(0)) != nullptr) FillMicrophone(kMicColumn);
    // Music inputs 0 to 3 go to columns 2 to 5.
    for (int i = 0; i < kMusicInputs; ++i)
        if ((m_pMusic = m_pData->GetMusicInData(i)) != nullptr) FillMusic(kMusicColumn + i);
    if ((m_pEffect = m_pData->GetEffectData()) != nullptr) FillEffect(kEffectColumn);
    // Outputs 4 to 12 fall beyond the table's last column.
    for (int i = 0; i < kOutputs; ++i)
        if ((m_pOut = m_pData->GetOutData(i)) != nullptr) FillOutput(kOutputColumn + i, i);
}
