/*
 * Drives the output page through the shared fixture and checks its size and panel places, the band
 * columns, finished-page grabs in both languages, loading an output's record into the visible
 * fields, graphic mode, the out-of-range prompt with its command 98, and the language switch.
 * Tests choose an output either with Select or by setting CurrentOutput and calling
 * RefreshChannel, then read the page's widgets back. A change to g_nLanguage takes effect only
 * after ApplyLanguage. Grabs are saved to files and also sampled pixel by pixel.
 */
#include "OutputDlgFixture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <set>

// The output page's layout, set-up, loading and language switch.

namespace {

// Each channel must be low, with blue allowed a little higher: (30, 30, 85) counts as dark, (85,
// 20, 20) does not.
bool IsDark(QColor c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 90;
}

// The family, slope and delay-unit lists opened one after the other, side by side.
QImage OpenListsPicture(COutputDlg& page) {
    const std::initializer_list<CComBoxBtn*> lists = {&page.HpfFamilyList(), &page.HpfSlopeList(),
                                                      &page.DelayUnitList()};
    // Three columns of 130 pixels make a 390 x 200 image on the panel ground, so anything the
    // lists do not draw shows as ground.
    QImage picture(130 * int(lists.size()), 200, QImage::Format_RGB32);
    picture.fill(kPanelGround);
    QPainter painter(&picture);
    int x = 0;
    for (CComBoxBtn* list : lists) {
        // The click at (5, 5) opens the list's popup, which must report itself shown before it is
        // drawn.
        QTest::mouseClick(list, Qt::LeftButton, {}, {5, 5});
        EXPECT_TRUE(list->Popup()->IsShown());
        painter.drawImage(x + 10, 10, list->grab().toImage());
        // The popup is drawn from one pixel above the list's bottom edge, so the list and its
        // popup share one row.
        painter.drawImage(x + 10, 10 + list->height() - 1, list->Popup()->grab().toImage());
        // The popup is hidden before the next list is clicked, so only one popup is open at a
        // time.
        list->Popup()->hide();
        x += 130;
    }
    return picture;
}

} // namespace

TEST_F(OutputPageTest, PageHasTheDialogSizeAndItsPanelsStandWhereTheLayoutSays) {
    EXPECT_EQ(m_page->size(), QSize(1296, 690)); // 1037 x 460 units at 1.25 x 1.5
    EXPECT_EQ(m_page->Graph().geometry(), QRect(234, 11, 990, 324));
    EXPECT_EQ(m_page->CurvePanel().geometry(), QRect(1225, 15, 40, 320));
    EXPECT_TRUE(m_page->CurvePanel().isVisibleTo(m_page.get()));
    // The delay-unit dialog already has its place while hidden, and its unit starts at 1.
    EXPECT_EQ(m_page->DelayUnitDialog().geometry(), QRect(13, 241, 130, 211));
    EXPECT_FALSE(m_page->DelayUnitDialog().isVisibleTo(m_page.get()));
    EXPECT_EQ(m_page->DelayUnitDialog().GetUnitMs(), 1);
}

TEST_F(OutputPageTest, BandColumnsIncreaseAndStayInsideThePage) {
    int previous = 0;
    // previous starts at 0, so band 0's field only has to lie right of x 0, and each later band
    // must lie right of the one before it.
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        const QRect field = m_page->BandFreqEdit(a).geometry();
        EXPECT_GT(field.x(), previous) << a;
        previous = field.x();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 &m_page->BandFreqEdit(a), &m_page->BandBwEdit(a), &m_page->BandGainEdit(a),
                 &m_page->BandSlider(a), &m_page->BandBypassButton(a), &m_page->BandLabel(a)}) {
            EXPECT_TRUE(m_page->rect().contains(w->geometry())) << a;
            // Every widget of a band is centred on its frequency field's column, within 6 pixels.
            EXPECT_LE(std::abs(w->geometry().center().x() - field.center().x()), 6) << a;
            EXPECT_TRUE(w->isVisibleTo(m_page.get())) << a;
        }
        // Sliders take the size of their artwork.
        EXPECT_EQ(m_page->BandSlider(a).size(), QSize(30, 138));
        // The spin controls stay hidden, although the band values still pass through them
        // (BandGainSpin's SetPos is used further down).
        EXPECT_FALSE(m_page->BandFreqSpin(a).isVisibleTo(m_page.get()));
        EXPECT_FALSE(m_page->BandGainSpin(a).isVisibleTo(m_page.get()));
    }
    // 211 units x 1.25 = 263.75, which rounds to 264.
    EXPECT_EQ(m_page->BandFreqEdit(0).x(), 264); // 211 units
    EXPECT_EQ(m_page->GainSlider().size(), QSize(205, 24));
    EXPECT_FALSE(m_page->ChannelCaption().isVisibleTo(m_page.get()));
    EXPECT_FALSE(m_page->AttackEdit().isVisibleTo(m_page.get()));
    EXPECT_FALSE(m_page->ReleaseEdit().isVisibleTo(m_page.get()));
}

TEST_F(OutputPageTest, PictureInBothLanguagesShowsAFinishedPage) {
    for (int chinese : {0, 1}) {
        g_nLanguage = chinese;
        m_page->ApplyLanguage();
        m_page->LoadChannel();
        m_page->show();
        // Pending layout and paint events are handled before the grab, so the image shows the page
        // after the reload.
        QCoreApplication::processEvents();
        const QImage image = Grab();
        Save(image, chinese ? "output-page-zh.png" : "output-page-en.png");
        // The dark ground of the page, the graph and the band area.
        EXPECT_TRUE(IsDark(image.pixelColor(2, 2)));
        // (600, 100) falls inside the graph, which covers x 234..1223 and y 11..334.
        EXPECT_TRUE(IsDark(image.pixelColor(600, 100)));
        // No placeholder anywhere (a missing face draws dark red stripes).
        int reddish = 0;
        // Only every third pixel in each direction is sampled, so fewer than 20 red hits allows a
        // few stray pixels but not a striped area.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) {
                const QColor c = image.pixelColor(x, y);
                reddish += c.red() > 120 && c.green() < 40 && c.blue() < 40 ? 1 : 0;
            }
        EXPECT_LT(reddish, 20) << chinese;
        // Each band slider shows its groove: not a flat colour.
        const QRect slider = m_page->BandSlider(10).geometry();
        std::set<QRgb> colours;
        // The slider's centre column, top to bottom, must hold more than three distinct colours.
        for (int y = slider.top(); y <= slider.bottom(); ++y)
            colours.insert(image.pixel(slider.center().x(), y));
        EXPECT_GT(colours.size(), 3u);
        Save(OpenListsPicture(*m_page), chinese ? "output-lists-zh.png" : "output-lists-en.png");
        // The page is hidden so that the next language's show starts from a hidden page.
        m_page->hide();
    }
}

// Prepared records for outputs 0 and 11, loaded through the page.
struct LoadCase {
    int output;
    const char* caption;
    int hpFamily, hpSlope;
    const char* hpFamilyText;
    const char* hpSlopeText;
};

TEST_F(OutputPageTest, LoadingShowsTheCurrentOutputInEveryVisibleField) {
    const LoadCase cases[] = {
        {0, "CH1", 3, 9, "Bessel", "OFF"},
        {11, "CH12", -1, 2, "Link-Ril", "18dB/Oct"},
    };
    for (const LoadCase& c : cases) {
        CKTV_OutData& out = Out(c.output);
        Band(c.output, 4).SetFreq(1234, 1);
        Band(c.output, 4).SetBwIndex(60);
        Band(c.output, 4).SetGainIndex(230);
        out.GetHPF()->SetFamily(c.hpFamily, 0);
        out.GetHPF()->SetSlope(c.hpSlope, 0);
        out.SetGain(455);
        Select(c.output);
        // The caption is the output index plus one: output 0 shows CH1, output 11 shows CH12.
        EXPECT_EQ(m_page->ChannelCaption().text(), c.caption);
        EXPECT_EQ(m_page->BandFreqEdit(4).GetValue(), 1234);
        EXPECT_EQ(m_page->BandBwEdit(4).GetValue(), 60);
        // Gain index 200 is 0 dB at 0.1 dB a step, so 230 shows as 3.0.
        EXPECT_EQ(m_page->BandGainEdit(4).text(), "3.0");
        EXPECT_EQ(m_page->BandSlider(4).GetPosByMode(), 230);
        EXPECT_EQ(m_page->BandBypassButton(4).GetChecked(), 0);
        EXPECT_EQ(m_page->BandBypassButton(5).GetChecked(), 1); // 0 dB is flat
        EXPECT_EQ(m_page->GainEdit().GetValue(), 455);
        EXPECT_EQ(m_page->GainSlider().GetPos(), 455);
        const int family = m_page->HpfFamilyList().GetCurSel();
        const int slope = m_page->HpfSlopeList().GetCurSel();
        // The list is not indexed by the raw family: family -1 shows entry 0, family 3 shows entry
        // 2.
        EXPECT_EQ(family, c.hpFamily < 0 ? 0 : 2);
        // Slopes above 8 show the last of the nine entries: slope 9 shows entry 8, slope 2 shows
        // entry 2.
        EXPECT_EQ(slope, std::min(c.hpSlope, 8));
        EXPECT_EQ(m_page->Graph().GetOutIndex(), c.output);
        // Loading values that are all in range never sends command 98.
        EXPECT_EQ(m_owner.command98, 0);
    }
}

TEST_F(OutputPageTest, GraphicModeDisablesFrequencyFieldsAndGreysBandsOutsideTheCrossover) {
    Out(0).SetEqFixedFreq(1);
    Out(0).GetHPF()->SetFreq(100, 1);
    Out(0).GetLPF()->SetFreq(5000, 1);
    Select(0);
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        EXPECT_FALSE(m_page->BandFreqEdit(a).isEnabled()) << a;
        EXPECT_FALSE(m_page->BandBwEdit(a).isEnabled()) << a;
        const int centre = g_nIsoBandFreqs[size_t(a)];
        // A band counts as outside the crossover when its ISO centre lies below the HPF's 100 or
        // above the LPF's 5000.
        const bool grey = centre < 100 || centre > 5000;
        const QImage thumb = m_page->BandSlider(a).grab().toImage();
        const QRect t = m_page->BandSlider(a).ThumbRect();
        // The colour is read 3 pixels above the thumb's centre, and a lightness under 120 counts
        // as grey.
        const QColor c = thumb.pixelColor(t.center() - QPoint(0, 3)); // off the thumb's groove mark
        EXPECT_EQ(c.lightness() < 120, grey) << a << " " << c.name().toStdString();
    }
    Out(0).SetEqFixedFreq(0);
    // The mode change shows only after the output is loaded again.
    Select(0);
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        EXPECT_TRUE(m_page->BandFreqEdit(a).isEnabled()) << a;
        const QImage thumb = m_page->BandSlider(a).grab().toImage();
        EXPECT_GE(
            thumb.pixelColor(m_page->BandSlider(a).ThumbRect().center() - QPoint(0, 3)).lightness(),
            120)
            << a;
    }
}

TEST_F(OutputPageTest, OutOfRangeValuesAskOncePerLoadAndAYesStopsWithCommand98) {
    // Output 0 gets `bad` damaged values: band gains beyond 12 dB first, then band frequencies
    // beyond 20 kHz. Each load of a table row asks once at most.
    const struct {
        const char* name;
        int bad;
        int answer;
        std::vector<int> loads; // the outputs loaded in turn
    } cases[] = {
        {"one value, No", 1, IDNO, {0}},
        {"fifty values, No", 50, IDNO, {0}},
        {"a channel switch after No", 50, IDNO, {0, 1, 0}},
        {"fifty values, Yes", 50, IDYES, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from reset data and a fresh record, so damage from the case before does
        // not carry over.
        InitAllData();
        m_data = std::make_unique<CKTV_Data>();
        m_page->SetOutputData(m_data.get());
        m_owner.command98 = 0;
        // Both outputs 0 and 1 are damaged, so every load in the channel-switch case meets bad
        // values.
        for (int k : {0, 1})
            for (int i = 0; i < c.bad; ++i) {
                // For i below kBands, band i gets a bad gain. Higher i wraps to band i % kBands
                // and gets a frequency of 30000. So fifty values damage every band's gain and the
                // first 50 - kBands frequencies.
                CFilter& band = Band(k, i % COutputDlg::kBands);
                if (i < COutputDlg::kBands)
                    band.SetGainIndex(60);
                else
                    band.SetFreq(30000, 1);
            }
        // Every message box opened in this scope is answered with the case's answer.
        ScopedModalAnswerer answerer(AnswerAll(c.answer));
        for (size_t n = 0; n < c.loads.size(); ++n) {
            CurrentOutput = c.loads[n];
            // RefreshChannel returns true only after a No, when the load goes on with clamped
            // fields.
            EXPECT_EQ(m_page->RefreshChannel(), c.answer == IDNO);
            // The count grows by exactly one per load, however many values are bad.
            EXPECT_EQ(answerer.MessageBoxCount(), int(n + 1)) << "load " << n;
        }
        EXPECT_EQ(answerer.Requests()[0].text,
                  "Data exception, do you want to restore the default data?");
        EXPECT_EQ(m_owner.command98, c.answer == IDYES ? 1 : 0);
        // After a Yes the page is not checked here. The second part of the test checks what a Yes
        // leaves on the page.
        if (c.answer == IDNO) {
            // Every damaged field shows its clamped value; the model keeps its own.
            for (int i = 0; i < c.bad; ++i) {
                const int a = i % COutputDlg::kBands;
                if (i < COutputDlg::kBands)
                    EXPECT_EQ(m_page->BandGainEdit(a).text(), "-12.0") << a;
                else
                    EXPECT_EQ(m_page->BandFreqEdit(a).text(), "20000") << a;
            }
            // Index 60 is -14 dB, so the field is clamped to -12.0 while the model keeps 60.
            EXPECT_EQ(Band(0, 0).GetGainIndex(), 60);
            // A value in range asks nothing, a later out-of-range value outside a load asks.
            EXPECT_TRUE(m_page->BandGainSpin(0).SetPos(200));
            EXPECT_EQ(answerer.MessageBoxCount(), int(c.loads.size()));
            // Outside a load, each out-of-range position asks again, so the count rises by one.
            EXPECT_TRUE(m_page->BandGainSpin(0).SetPos(1000));
            EXPECT_EQ(answerer.MessageBoxCount(), int(c.loads.size()) + 1);
        }
    }

    // Output 1's values are on the page; a Yes on output 0 must not leave any of them there.
    InitAllData();
    m_data = std::make_unique<CKTV_Data>();
    m_page->SetOutputData(m_data.get());
    m_owner.command98 = 0;
    Band(1, 20).SetGainIndex(250);
    Out(1).SetGain(100);
    Select(1);
    // CurrentOutput is set directly, so the next RefreshChannel loads output 0 while output 1's
    // fields are still on the page.
    CurrentOutput = 0;
    Band(0, 2).SetGainIndex(60);
    Out(0).SetGain(480);
    ScopedModalAnswerer yes(AnswerAll(IDYES));
    EXPECT_FALSE(m_page->RefreshChannel());
    EXPECT_EQ(yes.MessageBoxCount(), 1);
    EXPECT_EQ(m_owner.command98, 1);
    // After the Yes the page shows output 0: caption CH1, band 20 at output 0's untouched 0.0
    // rather than output 1's 5.0, and output 0's gain of 480.
    EXPECT_EQ(m_page->ChannelCaption().text(), "CH1");
    EXPECT_EQ(m_page->BandGainEdit(20).text(), "0.0");
    EXPECT_EQ(m_page->GainEdit().GetValue(), 480);
}

TEST_F(OutputPageTest, HiddenLimiterFieldsTakeOutOfRangeWordsSilently) {
    // Only the two limiter words are pushed out of range. Their fields are hidden, so the checked
    // load passes without a message box and without command 98.
    Out(0).SetLimiter(Out(0).GetThreshold(), 5, 30000);
    ScopedModalAnswerer answer(AnswerAll(IDYES));
    EXPECT_TRUE(m_page->LoadChannelChecked());
    EXPECT_EQ(answer.MessageBoxCount(), 0);
    EXPECT_EQ(m_owner.command98, 0);
}

TEST_F(OutputPageTest, LanguageSwitchKeepsSelectedEntries) {
    m_page->HpfFamilyList().SetCurSel(1);
    m_page->LpfFamilyList().SetCurSel(2);
    m_page->HpfSlopeList().SetCurSel(8);
    m_page->LpfSlopeList().SetCurSel(5);
    m_page->DelayUnitList().SetCurSel(2);
    // The lists are rebuilt for Chinese and then for English. Each rebuild must keep the chosen
    // entries and the same entry counts.
    for (int chinese : {1, 0}) {
        g_nLanguage = chinese;
        m_page->ApplyLanguage();
        EXPECT_EQ(m_page->HpfFamilyList().GetCurSel(), 1);
        EXPECT_EQ(m_page->LpfFamilyList().GetCurSel(), 2);
        EXPECT_EQ(m_page->HpfSlopeList().GetCurSel(), 8);
        EXPECT_EQ(m_page->LpfSlopeList().GetCurSel(), 5);
        EXPECT_EQ(m_page->DelayUnitList().GetCurSel(), 2);
        EXPECT_EQ(m_page->HpfSlopeList().GetCount(), 9);
        EXPECT_EQ(m_page->DelayUnitList().GetCount(), 3);
    }
}

TEST_F(OutputPageTest, BandFieldsShowTheirWidestValuesWhole) {
    Out(0).SetEqFixedFreq(0); // parametric: every band field in use
    for (int a = 0; a < COutputDlg::kBands; ++a) {
        Band(0, a).SetFreq(20000, 0);
        Band(0, a).SetBwIndex(0);                  // the Q table's widest text, 28.852
        // Odd bands get index 320 (+12.0) and even bands get 80 (-12.0), so both widest gain texts
        // are measured.
        Band(0, a).SetGainIndex(a % 2 ? 320 : 80); // +12.0 and -12.0 dB
    }
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_nLanguage = chinese;
        m_page->ApplyLanguage();
        Select(0);
        m_page->show();
        QCoreApplication::processEvents();
        QRect area;
        for (int a = 0; a < COutputDlg::kBands; ++a) {
            const std::pair<CNumEdit*, const char*> fields[] = {
                {&m_page->BandFreqEdit(a), "20000"},
                {&m_page->BandBwEdit(a), "28.852"},
                {&m_page->BandGainEdit(a), a % 2 ? "12.0" : "-12.0"}};
            for (auto [edit, text] : fields) {
                EXPECT_EQ(edit->text(), text) << a;
                // The text fits between the field's margins (two pixels each side).
                const int room = edit->contentsRect().width() - 4 - edit->textMargins().left() -
                                 edit->textMargins().right();
                EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), room)
                    << a << " " << text;
                // The rectangles of all the fields are joined, so one grab, widened by 4 pixels on
                // each side, shows every field.
                area |= edit->geometry();
            }
        }
        Save(m_page->grab(area.adjusted(-4, -4, 4, 4)).toImage(),
             chinese ? "band-fields-widest-zh.png" : "band-fields-widest-en.png");
    }
    // The page is hidden after the loop, so the next test starts with a hidden page.
    m_page->hide();
}
