/*
 * Builds the program's message box from a template made in code with OK, Cancel and a text label.
 * The constructors or SetMessage store the text, type, caption and code, and reset the result.
 * OnInitDialog sets the font, background, text and title, starts the time-out timer, then applies
 * the caption table and the button table. OK, Cancel, Escape and the timer each map through the
 * button table into m_nResult. done marks the box as ended and stops the timer. Run returns
 * m_nResult when the box was ended that way.
 */
#include "MessageBox.h"

#include "DrawingObjects.h"
#include "LinkState.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <optional>

namespace {

// The category's default level is warning, so the info-level message is dropped unless a logging
// rule enables it.
Q_LOGGING_CATEGORY(lcMessageBox, "dsp.messagebox", QtWarningMsg)

// Dialog 115: a modal frame with caption and system menu, "Arial" 9 pt.
DialogTemplate MessageBoxTemplate() {
    return DialogTemplate{CMessageBox::IDD,
                          9,
                          QSize(183, 78),
                          QStringLiteral("AfxMessageBox"),
                          {
                              {IDOK, "Button", QRect(37, 56, 50, 14),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "OK"},
                              {IDCANCEL, "Button", QRect(101, 56, 50, 14),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, "Cancel"},
                              {CMessageBox::IDC_TEXT, "Static", QRect(-1, 25, 184, 27),
                               WS_CHILD | WS_VISIBLE | SS_CENTER, 0, QString()},
                          }};
}

// The low nibble of the type selects the button set, and the high nibble holds the icon flag.
constexpr UINT kButtonSetMask = 0x0F;
constexpr UINT kIconMask = 0xF0;

// What each button set shows and answers. A result of 0 leaves the result as it is.
struct ButtonSet {
    UINT set;
    std::optional<TextPair> ok;     // nothing: the OK button is hidden
    std::optional<TextPair> cancel; // nothing: the cancel button is hidden
    int okResult;
    int cancelResult;
    int timeoutResult;
};

// clang-format off
const ButtonSet kButtonSets[] = {
    {MB_OK,       TextPair{u"确定", u"OK"}, std::nullopt,             IDOK,  IDOK,     IDOK},
    {MB_OKCANCEL, TextPair{u"确定", u"OK"}, TextPair{u"取消", u"Cancel"}, IDOK,  IDCANCEL, IDCANCEL},
    {MB_YESNO,    TextPair{u"是", u"YES"},  TextPair{u"否", u"NO"},       IDYES, IDNO,     IDNO},
    {CMessageBox::kButtonSetQuit, std::nullopt, TextPair{u"退出", u"Quit"}, 0, IDCANCEL, IDCANCEL},
};
// clang-format on

const ButtonSet* FindButtonSet(UINT type) {
    // Only the masked type is compared. A value that matches no row, such as 5, gives nullptr.
    // ApplyButtons then leaves the template's buttons as they are, and ResultOf keeps the current
    // result.
    for (const ButtonSet& b : kButtonSets)
        if (b.set == (type & kButtonSetMask)) return &b;
    return nullptr;
}

// The result a button set gives for one way of closing (a column of the table); `current` when
// the set does not name one.
int ResultOf(UINT type, int ButtonSet::*column, int current) {
    const ButtonSet* set = FindButtonSet(type);
    // A zero in the chosen column counts as not named. For example, in the Quit set OK keeps the
    // result it already has.
    return set && set->*column ? set->*column : current;
}

// The fixed captions of the codes that have one.
struct CaptionCode {
    int code;
    const TextPair* caption;
    bool followsLanguage; // false: always the Chinese text (-2, -4) or always the English (-3, -5)
    int language;         // the fixed language
};
// A code missing from this table, such as 0 or 500, keeps the caption given.
const CaptionCode kCaptionCodes[] = {
    {2000, &TextCaptionPrompt, true, 0},
    {2001, &TextCaptionWarning, true, 0},
    {kCaptionPromptChinese, &TextCaptionPrompt, false, 1},
    {kCaptionPromptEnglish, &TextCaptionPrompt, false, 0},
    {kCaptionWarningChinese, &TextCaptionWarning, false, 1},
    {kCaptionWarningEnglish, &TextCaptionWarning, false, 0},
};

int InitialResult(UINT type) {
    // A yes/no box starts at IDNO; every other type starts at IDCANCEL.
    return (type & kButtonSetMask) == MB_YESNO ? IDNO : IDCANCEL;
}

// A box without a caption is named after the program file.
QString CaptionOrModuleName(const QString& caption) {
    if (!caption.isEmpty()) return caption;
    // Only the file name of the program path is used, without the directory.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

CMessageBox::CMessageBox(QWidget* parent) : CDialog(MessageBoxTemplate(), parent) {
    // The product name is passed as the caption, so CaptionOrModuleName keeps it.
    Store(QString(), MB_OK, QString(ProductName), 0);
}

CMessageBox::CMessageBox(const QString& text, UINT type, const QString& caption, int code,
                         QWidget* parent)
    : CDialog(MessageBoxTemplate(), parent) {
    Store(text, type, caption, code);
}

void CMessageBox::SetMessage(const QString& text, UINT type, const QString&, int code) {
    Store(text, type, QString(ProductName), code);
}

void CMessageBox::Store(const QString& text, UINT type, const QString& caption, int code) {
    m_strMessage = text;
    m_nType = type;
    m_strCaption = CaptionOrModuleName(caption);
    m_nCode = code;
    // The result is reset each time a message is stored, so a reused box does not carry over an
    // earlier answer.
    m_nResult = InitialResult(type);
}

bool CMessageBox::OnInitDialog() {
    setFont(FontFromRequest({QStringLiteral("Arial"), -12, 400}));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDialogBackColor);
    setPalette(palette);
    setAutoFillBackground(true);

    m_btnOK = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    m_btnCancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL));
    m_staticText = qobject_cast<QLabel*>(GetDlgItem(IDC_TEXT));
    QObject::connect(m_btnOK, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_btnOK->setDefault(true);

    // The text is centred horizontally, anchored to the top and wrapped.
    m_staticText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_staticText->setWordWrap(true);
    m_staticText->setText(m_strMessage);
    // The stored caption is set first, so a code found in the caption table overrides it in
    // ApplyCaption.
    setWindowTitle(m_strCaption);

    // A positive code is a time-out in milliseconds. Zero and the negative caption codes start no
    // timer.
    if (m_nCode > 0) SetTimer(kTimeoutTimer, m_nCode);
    ApplyCaption();
    ApplyButtons();
    return true;
}

void CMessageBox::ApplyCaption() {
    for (const CaptionCode& c : kCaptionCodes) {
        if (c.code != m_nCode) continue;
        // For example, code -3 always gives the English text. Code 2000 follows g_nLanguage at the
        // moment the box opens.
        setWindowTitle(c.caption->Text(c.followsLanguage ? g_nLanguage.load() : c.language));
        return;
    }
}

void CMessageBox::ApplyButtons() {
    // With an icon flag the template's "OK" and "Cancel" texts stay, and both buttons remain
    // visible.
    if (m_nType & kIconMask) return;
    const ButtonSet* set = FindButtonSet(m_nType);
    if (!set) return;
    const int language = g_nLanguage.load();
    if (set->ok)
        m_btnOK->setText(set->ok->Text(language));
    else
        m_btnOK->hide();
    if (set->cancel)
        m_btnCancel->setText(set->cancel->Text(language));
    else
        m_btnCancel->hide();
    // When one button is hidden, the other is moved to the horizontal middle.
    if (!set->ok) CentreButton(m_btnCancel);
    if (!set->cancel) CentreButton(m_btnOK);
}

void CMessageBox::CentreButton(QPushButton* button) {
    // For example, a frame 300 wide and a button 80 wide put the button at x 110. Its vertical
    // position does not change.
    button->move((frameGeometry().width() - button->width()) / 2, button->y());
}

void CMessageBox::OnOK() {
    // With an icon flag the table is skipped, so the result keeps its current value, IDCANCEL or
    // IDNO as set by InitialResult.
    if (!(m_nType & kIconMask)) m_nResult = ResultOf(m_nType, &ButtonSet::okResult, m_nResult);
    EndDialog(IDOK);
}

void CMessageBox::OnCancel() {
    if (!(m_nType & kIconMask)) m_nResult = ResultOf(m_nType, &ButtonSet::cancelResult, m_nResult);
    EndDialog(IDCANCEL);
}

void CMessageBox::OnTimer(UINT id) {
    if (id != kTimeoutTimer) return;
    // Unlike the buttons, the time-out ignores the icon flag. For example, MB_OKCANCEL and
    // MB_YESNO both time out to their cancel-side answer.
    m_nResult = ResultOf(m_nType, &ButtonSet::timeoutResult, m_nResult);
    // The dialog code is IDOK, while the box's answer is carried in m_nResult.
    EndDialog(IDOK);
}

void CMessageBox::reject() {
    // Escape and the frame's close button go through the same table as Cancel.
    OnCancel();
}

void CMessageBox::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    // noquote logs the text without surrounding quotes.
    qCInfo(lcMessageBox).noquote() << "message box shown:" << m_strMessage;
}

int CMessageBox::Run() {
    // Cleared before each run, so a box that is run again reports correctly.
    m_bEnded = false;
    const int answer = DoModal();
    return m_bEnded ? m_nResult : answer;
}

void CMessageBox::done(int result) {
    m_bEnded = true;
    // The timer is stopped so that it cannot fire after the box has closed.
    KillTimer(kTimeoutTimer);
    CDialog::done(result);
}
