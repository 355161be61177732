// The control gallery: one small window holding each skin control, on the dark panel ground and on
// the light dialog ground, grabbed in both languages into controls-gallery-zh.png and
// controls-gallery-en.png beside the test program, so that the look can be inspected.
#include "Artwork.h"
#include "BitButton.h"
#include "BtnPng.h"
#include "ComBoxBtn.h"
#include "FontRequest.h"
#include "LinkState.h"
#include "SkinTestKit.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"
#include "XPButton.h"
#include "xSkinButton.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

using namespace skin_test;

// In() gives the Chinese text only for language 1; any other value gives English.
struct Texts {
    const char* zh;
    const char* en;
    QString In(int language) const { return QString::fromUtf8(language == 1 ? zh : en); }
};

const QColor kLabelColor{147, 156, 171};

// The top 170 pixels show the panel ground through the palette's auto-filled background.
// paintEvent covers the rest with the dialog ground, on which the dialog strip sits.
class Gallery : public WindowRecorder {
public:
    explicit Gallery(int language) : m_language(language) {
        resize(560, 250);
        setAutoFillBackground(true);
        QPalette ground = palette();
        ground.setColor(QPalette::Window, kPanelGround);
        setPalette(ground);
        // One font, Arial at size 14 and weight 400, serves the window, every label and the drop
        // button.
        m_font = FontFromRequest({QStringLiteral("Arial"), 14, 400});
        setFont(m_font);
        BuildPanel();
        BuildDialogStrip();
    }

    // Public so that GrabGallery can click the combo and reach its popup.
    CComBoxBtn* combo = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 170, width(), height() - 170), kDialogGround);
    }

private:
    QLabel* Label(const Texts& text, QPoint at, QColor color = kLabelColor) {
        auto* label = new QLabel(text.In(m_language), this);
        label->setFont(m_font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        label->move(at);
        label->adjustSize();
        return label;
    }

    // Each panel button takes the same six state bitmaps and two disabled bitmaps. check sets the
    // checked look, so the "Phase" button at (112, 34) is the checked one.
    CBitButton* PanelButton(const Texts& caption, QPoint at, int check, bool enabled = true) {
        auto* button = new CBitButton(this);
        button->SetBitmaps(60001, 60002, 60003, 60004, 60005, 60006);
        button->SetDisabledBitmaps(60007, 60008);
        const QColor text{222, 226, 234}, white{255, 255, 255};
        button->SetStateTextColors(text, white, text, white, white, white);
        button->SetDisabledTextColor(QColor(108, 114, 126));
        button->m_bCenteredDisabledCaption = true;
        button->setText(caption.In(m_language));
        button->SetCheck(check);
        button->setEnabled(enabled);
        button->move(at);
        return button;
    }

    void BuildPanel() {
        Label({"按钮", "Buttons"}, {16, 12});
        PanelButton({"静音", "Mute"}, {16, 34}, 0);
        PanelButton({"相位", "Phase"}, {112, 34}, 1);
        CBitButton* hover = PanelButton({"链接", "Link"}, {208, 34}, 0);
        // The hover look is set directly, since no pointer rests on the button during the grab.
        hover->SetHover(true);
        PanelButton({"锁定", "Locked"}, {304, 34}, 0, false);

        Label({"开关", "On/off"}, {16, 72});
        auto* on = new CXPButton(this);
        on->SetBitmaps(60021, 60022, 60023, 60024, 60025, 60026);
        on->move(16, 94);
        auto* off = new CXPButton(this);
        off->SetBitmaps(60021, 60022, 60023, 60024, 60025, 60026);
        // Only the second switch is unchecked, so the pair shows both states.
        off->SetChecked(0);
        off->move(88, 94);

        Label({"图标按钮", "PNG buttons"}, {176, 72});
        // Two PNG buttons, unchecked at x = 176 and checked at x = 256.
        for (int i = 0; i < 2; ++i) {
            auto* png = new CBtnPng(this);
            png->LoadSixImages(60041, 60042, 60043, 60044, 60045, 60046);
            png->LoadStdImage(60031, 60032, 60033);
            png->LoadAltImage(60034, 60035, 60036);
            png->SetCheck(i);
            png->move(176 + i * 80, 94);
        }

        Label({"输入源", "Input source"}, {400, 12});
        combo = new CComBoxBtn(this);
        combo->SetDlgCtrlID(4705);
        combo->SetBitmaps(1273, 1274);
        combo->move(400, 34);
        // The list gets id 2820 and the gallery as parent. Its four entries are added in order,
        // and SetCurSel(2) selects the third.
        combo->CreateList(this, 2820);
        const Texts sources[] = {
            {"数字", "S/PDIF"}, {"蓝牙", "Phone"}, {"低电平", "AUX"}, {"高电平", "Hi.Level"}};
        for (const Texts& source : sources)
            combo->AddString(source.In(m_language));
        combo->SetCurSel(2);

        auto* drop = new CDropBtn(this);
        drop->resize(110, 22);
        drop->Create(36941, QColor(58, 63, 74), QColor(72, 78, 92), QColor(0, 170, 246),
                     QColor(222, 226, 234), &m_font);
        drop->setText(Texts{"开机音源", "Boot source"}.In(m_language));
        drop->move(400, 130);
    }

    void BuildDialogStrip() {
        Label({"对话框", "Dialog"}, {16, 178}, QColor(60, 64, 80));
        const Texts captions[] = {{"确定", "OK"}, {"应用", "Apply"}, {"取消", "Cancel"}};
        // Of the three dialog buttons only the middle one, "Apply", is checked.
        for (int i = 0; i < 3; ++i) {
            auto* button = new CBitButton(this);
            button->SetBitmaps(60011, 60012, 60013, 60014, 60015, 60016);
            button->SetDisabledBitmaps(60017, 60018);
            const QColor ink{30, 34, 44};
            button->SetStateTextColors(ink, Qt::black, ink, Qt::white, Qt::white, Qt::white);
            button->setText(captions[i].In(m_language));
            button->SetCheck(i == 1);
            button->move(16 + i * 96, 204);
        }
        auto* flat = new CxSkinButton(this);
        flat->resize(90, 26);
        flat->setText(Texts{"关闭", "Close"}.In(m_language));
        flat->move(320, 204);
    }

    int m_language;
    QFont m_font;
};

// The gallery with its open drop-down pasted where the popup shows.
QImage GrabGallery(int language) {
    // g_nLanguage stays changed after the call; the test saves and restores it around both grabs.
    g_nLanguage.store(language);
    Gallery gallery(language);
    gallery.move(0, 0);
    gallery.show();
    QCoreApplication::processEvents();
    // A click inside the combo opens its drop-down. The popup is a window of its own, so grabbing
    // the gallery does not include it.
    QTest::mouseClick(gallery.combo, Qt::LeftButton, {}, {5, 5});
    QCoreApplication::processEvents();
    QImage image = gallery.grab().toImage();
    CDropWnd* popup = gallery.combo->Popup();
    // When shown, the popup is grabbed separately and painted at its global position mapped into
    // gallery coordinates.
    if (popup->IsShown()) {
        QPainter painter(&image);
        painter.drawImage(gallery.mapFromGlobal(popup->geometry().topLeft()),
                          popup->grab().toImage());
    }
    return image;
}

TEST(ControlGallery, EachControlInBothLanguages) {
    const int saved = g_nLanguage.load();
    for (const auto& [language, name] :
         {std::pair{1, "controls-gallery-zh.png"}, std::pair{0, "controls-gallery-en.png"}}) {
        const QImage image = GrabGallery(language);
        EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + "/" + name)) << name;
        // (2, 2) lies on the panel ground and (550, 240) on the dialog ground below y = 170.
        EXPECT_EQ(image.pixelColor(2, 2), kPanelGround) << name;
        EXPECT_EQ(image.pixelColor(550, 240), kDialogGround) << name;
        // (403, 40) lies inside the combo placed at (400, 34), and (404, 60) below it, inside the
        // pasted list.
        EXPECT_LT(image.pixelColor(403, 40).lightness(), 70) << "the dark drop-down face";
        EXPECT_EQ(image.pixelColor(404, 60), QColor(27, 34, 50)) << "the open list's ground";
        // (140, 36) falls inside the checked "Phase" button.
        EXPECT_GT(image.pixelColor(140, 36).blue(), 150) << "a checked panel button";
    }
    g_nLanguage.store(saved);
}

} // namespace
