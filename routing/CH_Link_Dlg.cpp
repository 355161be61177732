/*
 * Asks which channel of a pair supplies the data, using two radio buttons whose texts come from
 * the kPairTexts entry chosen by m_nPair. Every button click becomes a WM_COMMAND call to
 * OnMessage, which dispatches to the radio handlers, to OnOK or to EndDialog(IDCANCEL).
 * DoDataExchange moves the choice between the radios and m_nApplyChannel: 0 for the first radio, 1
 * for the second, -1 when neither is ticked. OnInitDialog loads the field into the radios and then
 * sets the pair's texts. The dialog has no translated texts.
 */
#include "CH_Link_Dlg.h"

#include "AfxMessageBox.h"

#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace {

DialogTemplate ChannelPairTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    return DialogTemplate{CCH_Link_Dlg::IDD,
                          9,
                          QSize(166, 96),
                          QStringLiteral("Link"),
                          {
                              {0, "Static", QRect(6, 11, 150, 14), kShown | WS_GROUP, 0,
                               QStringLiteral("Which channel data should be applied? ")},
                              {CCH_Link_Dlg::IDC_FIRST, "Button", QRect(6, 33, 101, 8),
                               kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, QString()},
                              {CCH_Link_Dlg::IDC_SECOND, "Button", QRect(6, 49, 97, 8),
                               kShown | BS_AUTORADIOBUTTON, 0, QString()},
                              {IDOK, "Button", QRect(56, 79, 50, 14),
                               kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, QStringLiteral("OK")},
                              {IDCANCEL, "Button", QRect(112, 79, 50, 14),
                               kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, QStringLiteral("Cancel")},
                          }};
}

struct PairTexts {
    const char* first;
    const char* second;
    const char* caption;
};

// Only the first text goes without a trailing blank.
constexpr std::array<PairTexts, 3> kPairTexts{{
    {"CH1 be applied?", "CH2 be applied? ", "Linking of CH1 and CH2 channel"},
    {"CH3 be applied? ", "CH4 be applied? ", "Linking of CH3 and CH4 channel"},
    {"CH5 be applied? ", "CH6 be applied? ", "Linking of CH5 and CH6 channel"},
}};

} // namespace

CCH_Link_Dlg::CCH_Link_Dlg(QWidget* parent) : CDialog(ChannelPairTemplate(), parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
}

void CCH_Link_Dlg::DoDataExchange(bool saveAndValidate) {
    auto* first = qobject_cast<QRadioButton*>(GetDlgItem(IDC_FIRST));
    auto* second = qobject_cast<QRadioButton*>(GetDlgItem(IDC_SECOND));
    // If either control is missing or is not a radio button, nothing is exchanged and
    // m_nApplyChannel keeps its value.
    if (!first || !second) return;
    if (saveAndValidate) {
        m_nApplyChannel = first->isChecked() ? 0 : second->isChecked() ? 1 : -1;
        return;
    }
    // Any value other than 0 or 1, such as -1, leaves both radios unticked.
    first->setChecked(m_nApplyChannel == 0);
    second->setChecked(m_nApplyChannel == 1);
}

bool CCH_Link_Dlg::OnInitDialog() {
    for (int id : {int(IDC_FIRST), int(IDC_SECOND), int(IDOK), int(IDCANCEL)}) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        if (!button) continue;
        // The captured id travels as the low word of wParam, which is what the switch in OnMessage
        // reads.
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { OnMessage(WM_COMMAND, WPARAM(id), 0); });
        // Only OK becomes the default push button; the radios are not push buttons and are skipped
        // here.
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(id == IDOK);
    }
    DoDataExchange(false);
    // For example, m_nPair 1 picks the CH3/CH4 texts. The default of -1 leaves the template's
    // empty radio texts and its Link caption.
    if (m_nPair >= 0 && m_nPair < int(kPairTexts.size())) {
        const PairTexts& texts = kPairTexts[size_t(m_nPair)];
        GetDlgItem(IDC_FIRST)->setProperty("text", QString::fromLatin1(texts.first));
        GetDlgItem(IDC_SECOND)->setProperty("text", QString::fromLatin1(texts.second));
        setWindowTitle(QString::fromLatin1(texts.caption));
    }
    return true;
}

void CCH_Link_Dlg::OnOK() {
    DoDataExchange(true);
    EndDialog(IDOK);
}

LRESULT CCH_Link_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case IDC_FIRST:
        OnFirstChannel();
        break;
    case IDC_SECOND:
        OnSecondChannel();
        break;
    case IDOK:
        OnOK();
        break;
    case IDCANCEL:
        // Ends without an exchange, but any radio click has already saved its choice into
        // m_nApplyChannel.
        EndDialog(IDCANCEL);
        break;
    default:
        break;
    }
    return 0;
}
