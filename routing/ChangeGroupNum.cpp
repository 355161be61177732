/*
 * Shows four numbered buttons, one per link group, and ends the dialog with IDOK as soon as one is
 * pressed, leaving its number 1..4 in m_nGroup. OnInitDialog clears m_nGroup, sets the caption and
 * prompt for g_nLanguage, enables each button from m_bEnable and routes clicks as WM_COMMAND
 * through OnMessage to Choose. Closing the dialog any other way leaves m_nGroup at 0.
 */
#include "ChangeGroupNum.h"

#include "AfxMessageBox.h"

#include "LinkState.h"
#include "Texts.h"

#include <QPushButton>

namespace {

constexpr TextPair kJoinCaption{u"加入联调组", u"Join Group"};
constexpr TextPair kJoinPrompt{u"请选择要加入的联调组:",
                               u"Please select the group you want to join:"};

// Buttons "1".."4" by group.
constexpr std::array<int, 4> kGroupIds{CChangeGroupNum::IDC_GROUP1, CChangeGroupNum::IDC_GROUP2,
                                       CChangeGroupNum::IDC_GROUP3, CChangeGroupNum::IDC_GROUP4};

DialogTemplate JoinGroupTemplate() {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    return DialogTemplate{
        CChangeGroupNum::IDD,
        9,
        QSize(160, 91),
        QStringLiteral("Dialog"),
        {
            {CChangeGroupNum::IDC_PROMPT, "CTransparentStatic", QRect(25, 17, 101, 17),
             WS_CHILD | WS_VISIBLE | SS_CENTER, 0, QString()},
            {CChangeGroupNum::IDC_GROUP1, "Button", QRect(32, 41, 32, 13), kButton, 0, "1"},
            {CChangeGroupNum::IDC_GROUP2, "Button", QRect(93, 40, 32, 13), kButton, 0, "2"},
            {CChangeGroupNum::IDC_GROUP3, "Button", QRect(32, 63, 32, 13), kButton, 0, "3"},
            {CChangeGroupNum::IDC_GROUP4, "Button", QRect(93, 63, 32, 13),
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "4"},
        }};
}

} // namespace

CChangeGroupNum::CChangeGroupNum(QWidget* parent) : CDialog(JoinGroupTemplate(), parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
    AttachControl(IDC_PROMPT, &m_labelPrompt);
}

QPushButton* CChangeGroupNum::GroupButton(int group) const {
    if (group < 1 || group > 4) return nullptr;
    // Maps a group number to its control id by position, so group 3 reads kGroupIds[2], which is
    // IDC_GROUP3. Numbers outside 1..4 return nullptr before any indexing.
    return qobject_cast<QPushButton*>(GetDlgItem(kGroupIds[size_t(group - 1)]));
}

bool CChangeGroupNum::OnInitDialog() {
    m_nGroup = 0;
    setWindowTitle(kJoinCaption.Text(g_nLanguage.load()));
    for (int group = 1; group <= 4; ++group) {
        QPushButton* button = GroupButton(group);
        if (!button) continue;
        const int id = kGroupIds[size_t(group - 1)];
        // Button 4 is the default button. Turning off auto-default stops focus on another button
        // from making that button the default.
        button->setDefault(id == IDC_GROUP4);
        button->setAutoDefault(false);
        // Any non-zero m_bEnable entry enables its button. The caller's values are read only here,
        // when the dialog opens.
        button->setEnabled(m_bEnable[size_t(group - 1)] != 0);
        connect(button, &QPushButton::clicked, this,
                [this, id] { OnMessage(WM_COMMAND, WPARAM(id), 0); });
    }
    m_labelPrompt.SetText(kJoinPrompt.Text(g_nLanguage.load()));
    return true;
}

void CChangeGroupNum::Choose(int group) {
    m_nGroup = group;
    EndDialog(IDOK);
}

LRESULT CChangeGroupNum::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case IDC_GROUP1:
        OnGroup1();
        break;
    case IDC_GROUP2:
        OnGroup2();
        break;
    case IDC_GROUP3:
        OnGroup3();
        break;
    case IDC_GROUP4:
        // IDC_GROUP4 is 1, the id a dialog's OK uses, so this path runs through OnOK, which picks
        // group 4.
        OnOK();
        break;
    default:
        break;
    }
    return 0;
}
