/*
 * Builds and runs one output's strip. The dialog layout is made in code, the constructor attaches
 * the buttons to its controls, and OnInitDialog gives them their faces, fonts and menu. User
 * actions reach OnMessage as commands and leave as messages posted to the owner, with the output
 * index in wParam; the owner does the work and calls the setters back. The speaker-position menu
 * is built from a snapshot of the global speaker-type table, taken as if this output had no
 * position. Keys and left clicks on the strip and on its children pass through one set of rules
 * that keeps focus on the strip.
 */
#include "OutRoute_Dlg.h"

#include "Artwork.h"
#include "LinkState.h"
#include "ParamImage.h"
#include "PopupMenu.h"
#include "SpeakerTypeMenu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace {

constexpr UINT kBackgroundTimer = 5;
constexpr int kBackgroundTimerMs = 50;

// The speaker-position button: unselected, selected (the red field) and disabled faces. The
// channel button has no disabled face: disabled, it shows its own output's face greyed.
constexpr UINT kSpeakerNormal = 594;
constexpr UINT kSpeakerOver = 595;
constexpr UINT kSpeakerSelected = 596;
constexpr UINT kSpeakerDisabled = 641;
constexpr UINT kLinkFace = 1018;
constexpr QColor kSpeakerText{220, 220, 220};
constexpr QColor kSpeakerTextDisabled{210, 210, 210};

// The input-route indicators: control, then the routed and the not-routed faces (normal, over,
// down, checked normal, over, down).
struct Indicator {
    int id;
    std::array<UINT, 6> routed;
    std::array<UINT, 6> notRouted;
};
// Row k is input k+1: its control id and its two sets of six faces. The order must match
// m_btnInput and the message offset from kMsgFirstInput.
constexpr std::array<Indicator, COutRoute_Dlg::kInputs> kIndicators{{
    {2819, {1061, 1117, 1060, 1060, 1061, 1061}, {1060, 1059, 1061, 1061, 1059, 1060}},
    {2820, {1064, 1118, 1063, 1063, 1062, 1064}, {1063, 1062, 1064, 1064, 1062, 1063}},
    {2821, {1067, 1119, 1066, 1066, 1065, 1067}, {1066, 1065, 1067, 1067, 1065, 1066}},
    {2822, {1070, 1120, 1069, 1069, 1068, 1070}, {1069, 1068, 1070, 1070, 1068, 1069}},
    {2823, {1073, 1121, 1072, 1072, 1071, 1073}, {1072, 1071, 1073, 1073, 1071, 1072}},
    {2824, {1076, 1122, 1075, 1075, 1074, 1076}, {1075, 1074, 1076, 1076, 1074, 1075}},
    {2831, {1078, 1123, 1088, 1088, 1077, 1078}, {1088, 1077, 1078, 1078, 1077, 1088}},
    {2832, {1081, 1124, 1080, 1080, 1079, 1081}, {1080, 1079, 1081, 1081, 1079, 1080}},
    {2833, {1049, 1109, 1047, 1047, 1048, 1049}, {1047, 1048, 1049, 1049, 1048, 1047}},
    {2834, {1052, 1110, 1051, 1051, 1050, 1052}, {1051, 1050, 1052, 1052, 1050, 1051}},
    {2835, {1055, 1111, 1054, 1054, 1053, 1055}, {1054, 1053, 1055, 1055, 1053, 1054}},
    {2836, {1058, 1112, 1057, 1057, 1056, 1058}, {1057, 1056, 1058, 1058, 1056, 1057}},
    {2837, {1091, 1115, 1090, 1090, 1089, 1091}, {1090, 1089, 1091, 1091, 1089, 1090}},
    {2838, {1094, 1116, 1093, 1093, 1092, 1094}, {1093, 1092, 1094, 1094, 1092, 1093}},
    {2839, {1084, 1113, 1083, 1083, 1082, 1084}, {1083, 1082, 1084, 1084, 1082, 1083}},
    {2840, {1087, 1114, 1086, 1086, 1085, 1087}, {1086, 1085, 1087, 1087, 1085, 1086}},
}};

// Link groups 1..12: their pictures in Chinese and in English.
constexpr std::array<UINT, 12> kGroupPicturesZh{1020, 1021, 1022, 1023, 1024, 1025,
                                                1026, 1027, 1101, 1102, 1103, 1104};
constexpr std::array<UINT, 12> kGroupPicturesEn{1028, 1029, 1030, 1031, 1032, 1033,
                                                1034, 1035, 1105, 1106, 1107, 1108};

// Menu 962, the link-group menu (Chinese only).
constexpr std::pair<UINT, const char*> kLinkMenu[] = {
    {32771, "生成新联调组"},
    {32772, "加入已有联调组"},
    {32773, "退出联调组"},
    {32774, "撤销联调组"},
};

// Dialog 110: the visible channel and speaker-position buttons at the top; the hidden link
// button and input indicators lie below the strip's 47 visible pixels.
DialogTemplate StripTemplate() {
    DialogTemplate tpl{COutRoute_Dlg::IDD, 7, QSize(98, 173), {}, {}};
    tpl.items.push_back(
        {COutRoute_Dlg::IDC_SPEAKER, "CBitButton", {1, 14, 45, 10}, kVisible, 0, {}});
    tpl.items.push_back({COutRoute_Dlg::IDC_LINK, "CBitButton", {1, 110, 29, 13}, kHidden, 0, {}});
    tpl.items.push_back(
        {COutRoute_Dlg::IDC_CHANNEL, "CBitButton", {1, 1, 45, 10}, kVisible, 0, {}});
    // The sixteen indicators sit in rows of six, 16 apart across and 11 down: index 7 lands at
    // (17, 137) and index 15 at (49, 148).
    for (int k = 0; k < COutRoute_Dlg::kInputs; ++k)
        tpl.items.push_back({kIndicators[size_t(k)].id,
                             "CBitButton",
                             QRect(1 + 16 * (k % 6), 126 + 11 * (k / 6), 15, 9),
                             kHidden,
                             0,
                             {}});
    return tpl;
}

// The popup of the speaker-position menu with its checks and greys, as the user sees it.
void FillMenu(QMenu& menu, const MenuItem& popup) {
    // Submenus are rebuilt recursively. Each plain entry becomes a checkable action that carries
    // its command id as data, with the check and enabled state the menu holds.
    for (const MenuItem& entry : popup.items) {
        if (entry.IsPopup()) {
            FillMenu(*menu.addMenu(entry.text), entry);
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setData(entry.command);
        action->setCheckable(true);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
    }
}

} // namespace

COutRoute_Dlg::COutRoute_Dlg(QWidget* parent) : CPanelDialog(StripTemplate(), parent) {
    // As a plain child widget the strip sits inside its parent rather than in its own window;
    // click focus lets it take keys after a click.
    setWindowFlags(Qt::Widget);
    setFocusPolicy(Qt::ClickFocus);
    AttachControl(IDC_SPEAKER, &m_btnSpeaker);
    AttachControl(IDC_LINK, &m_btnLink);
    AttachControl(IDC_CHANNEL, &m_btnChannel);
    for (int k = 0; k < kInputs; ++k)
        AttachControl(kIndicators[size_t(k)].id, &m_btnInput[size_t(k)]);
    m_fontSpeaker.setFamily(QStringLiteral("Arial"));
    m_fontSpeaker.setPixelSize(14);
    m_fontSpeaker.setWeight(QFont::Normal);
}

bool COutRoute_Dlg::OnInitDialog() {
    m_nLinkA = 0;
    m_nLinkB = 0;
    // Each link-group entry carries its command id, which comes back through WM_COMMAND.
    for (const auto& [id, text] : kLinkMenu)
        m_menuLink.addAction(QString::fromUtf8(text))->setData(id);
    m_btnLink.SetBitmaps(kLinkFace, kLinkFace, kLinkFace, kLinkFace, kLinkFace, kLinkFace);
    // The speaker button starts unselected. The same font and caption colour serve all six states,
    // and the disabled caption is centred.
    SetSpeakerButtonSelected(0);
    const QFont* font = &m_fontSpeaker;
    m_btnSpeaker.SetStateFonts(font, font, font, font, font, font);
    m_btnSpeaker.SetStateTextColors(kSpeakerText, kSpeakerText, kSpeakerText, kSpeakerText,
                                    kSpeakerText, kSpeakerText);
    m_btnSpeaker.SetDisabledTextColor(kSpeakerTextDisabled);
    m_btnSpeaker.SetDisabledFont(font);
    m_btnSpeaker.m_bCenteredDisabledCaption = true;
    m_groupPicturesZh = kGroupPicturesZh;
    m_groupPicturesEn = kGroupPicturesEn;
    m_nLinkClickMode = 0;
    // Each indicator takes the faces that match its current entry in m_nRouted.
    for (int k = 1; k <= kInputs; ++k)
        SetInputFaces(k);
    // Filtering the direct children sends their key presses and left clicks through the same rules
    // as the strip's own.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    return true;
}

// --- Setters ---------------------------------------------------------------------------------

void COutRoute_Dlg::SetBackgroundBitmap(UINT id) {
    m_nBackId = id;
    m_bmpBack = LoadFaceOrPlaceholder(id, u"bitmap");
    // The size is kept for the frame drawn by paintEvent.
    m_nBackWidth = m_bmpBack.width();
    m_nBackHeight = m_bmpBack.height();
    // Nothing handles this timer: it runs without waking the strip twenty times a second.
    SetUnhandledTimer(kBackgroundTimer, kBackgroundTimerMs);
    update();
}

void COutRoute_Dlg::SetSelectButtonBitmaps(UINT normal, UINT over, UINT down) {
    // The down face also serves the three checked states, so a checked channel button looks
    // pressed.
    m_btnChannel.SetBitmaps(normal, over, down, down, down, down);
}

void COutRoute_Dlg::SetSelectCheck(int flag) {
    m_btnChannel.SetCheck(flag ? 1 : 0);
}

void COutRoute_Dlg::SetSpeakerButtonSelected(int flag) {
    m_bSpeakerSelected = flag != 0;
    // When selected, one face serves every state; when unselected, the over face serves every
    // state except normal. The disabled faces are set again each time.
    if (m_bSpeakerSelected)
        m_btnSpeaker.SetBitmaps(kSpeakerSelected, kSpeakerSelected, kSpeakerSelected,
                                kSpeakerSelected, kSpeakerSelected, kSpeakerSelected);
    else
        m_btnSpeaker.SetBitmaps(kSpeakerNormal, kSpeakerOver, kSpeakerOver, kSpeakerOver,
                                kSpeakerOver, kSpeakerOver);
    m_btnSpeaker.SetDisabledBitmaps(kSpeakerDisabled, kSpeakerDisabled);
    m_btnSpeaker.update();
}

void COutRoute_Dlg::UpdateSpeakerCaption() {
    // Only outputs below kSpeakerOutputs have a position. The caption uses the program-wide
    // language, not m_nLanguage.
    if (m_nOutput < 0 || m_nOutput >= kSpeakerOutputs) return;
    m_btnSpeaker.SetWindowText(SpeakerTypeCaption(ChannelType(m_nOutput), g_nLanguage.load()));
    m_btnSpeaker.update();
}

void COutRoute_Dlg::SetLinkFields(int value) {
    m_nLinkA = value;
    m_nLinkB = value;
}

void COutRoute_Dlg::SetInputRouted(int k, int flag) {
    if (k < 1 || k > kInputs) return;
    // Any nonzero flag is stored as 1, and the indicator's faces change at once.
    m_nRouted[size_t(k - 1)] = flag ? 1 : 0;
    SetInputFaces(k);
}

int COutRoute_Dlg::InputRouted(int k) const {
    return k >= 1 && k <= kInputs ? m_nRouted[size_t(k - 1)] : 0;
}

void COutRoute_Dlg::SetInputFaces(int k) {
    // k is 1-based and not checked here; the callers keep it within 1..kInputs.
    const Indicator& row = kIndicators[size_t(k - 1)];
    const auto& f = m_nRouted[size_t(k - 1)] ? row.routed : row.notRouted;
    m_btnInput[size_t(k - 1)].SetBitmaps(f[0], f[1], f[2], f[3], f[4], f[5]);
}

UINT COutRoute_Dlg::GroupPicture(int group, int language) const {
    if (group < 1 || group > 12) return 0;
    // Language 1 picks the Chinese pictures and any other value the English ones; a group outside
    // 1..12 gives 0.
    return (language == 1 ? m_groupPicturesZh : m_groupPicturesEn)[size_t(group - 1)];
}

// --- The user's actions ------------------------------------------------------------------------

void COutRoute_Dlg::PostToOwner(UINT msg, LPARAM lParam) {
    // Without an owner nothing is posted; wParam is always this strip's output index.
    if (m_pOwner) ::PostMessage(m_pOwner, msg, WPARAM(m_nOutput), lParam);
}

void COutRoute_Dlg::OnChannelButton() {
    PostToOwner(kMsgChannel, 0);
}

void COutRoute_Dlg::OnInputToggle(int k) {
    if (k < 1 || k > kInputs) return;
    // The indicator flips before posting, so the message carries the new state: turning input 3 on
    // posts 1235 with 1.
    SetInputRouted(k, m_nRouted[size_t(k - 1)] ? 0 : 1);
    PostToOwner(kMsgFirstInput + UINT(k - 1), m_nRouted[size_t(k - 1)]);
}

void COutRoute_Dlg::OnSpeakerButton() {
    if (m_nOutput < 0 || m_nOutput >= kSpeakerOutputs) return;
    const QRect button = m_btnSpeaker.geometry();
    // The table as it would stand if this output had no position, then the table restored.
    const int current = ChannelType(m_nOutput);
    // Releasing the current position and taking position 0 puts the global table into the state an
    // output without a position would see. The copy is taken at that point, and the reverse steps
    // put the output back on its own position.
    ReleaseSpeakerType(current, m_nOutput);
    ChannelType(m_nOutput) = 0;
    TakeSpeakerType(0, 0);
    std::copy_n(g_bySpeakerTypeTable, kSpeakerTableSize, m_bySnapshot.begin());
    ReleaseSpeakerType(0, m_nOutput);
    ChannelType(m_nOutput) = uint8_t(current);
    TakeSpeakerType(current, 0);
    // The snapshot's channel-type entry holds the real position, which BuildSpeakerMenuState reads
    // to check this output's own item.
    m_bySnapshot[size_t(kChannelTypeBase + m_nOutput)] = uint8_t(current);
    BuildSpeakerMenuState();
    // With no speaker-type menu nothing opens; otherwise the popup opens three pixels below the
    // button's bottom-left corner.
    if (!MenuSpeakerType) return;
    QMenu menu;
    FillMenu(menu, *MenuSpeakerType);
    TrackPopupMenu(menu, mapToGlobal(button.bottomLeft() + QPoint(0, 3)), this);
}

void COutRoute_Dlg::BuildSpeakerMenuState() {
    if (!MenuSpeakerType || m_nOutput < 0 || m_nOutput >= kSpeakerOutputs) return;
    const int own = m_bySnapshot[size_t(kChannelTypeBase + m_nOutput)];
    // Position 0 is always enabled, and this output's own position is checked and enabled. Every
    // other position follows its snapshot byte: available is unchecked and enabled, unavailable is
    // unchecked and greyed, taken is checked and greyed. Any other byte value leaves the item
    // untouched, as does a command missing from the menu.
    for (int t = 0; t < kSpeakerTypeCount; ++t) {
        MenuItem* item = FindMenuCommand(*MenuSpeakerType, kSpeakerTypeCommandBase + t);
        if (!item) continue;
        if (t == 0) {
            item->enabled = true;
        } else if (t == own) {
            item->checked = true;
            item->enabled = true;
        } else if (m_bySnapshot[size_t(t)] == kSpeakerAvailable) {
            item->checked = false;
            item->enabled = true;
        } else if (m_bySnapshot[size_t(t)] == kSpeakerUnavailable) {
            item->checked = false;
            item->enabled = false;
        } else if (m_bySnapshot[size_t(t)] == kSpeakerTaken) {
            item->checked = true;
            item->enabled = false;
        }
    }
}

void COutRoute_Dlg::OnSpeakerPosition(int t) {
    if (m_nOutput < 0 || m_nOutput >= kSpeakerOutputs || !IsSpeakerType(t)) return;
    // Choosing the position the output already has posts nothing.
    if (t != ChannelType(m_nOutput)) PostToOwner(kMsgSpeakerPosition, t);
}

int COutRoute_Dlg::OpenPhaseSettings() {
    // The phase dialog becomes a dialog window owned by the strip and shows this output's data;
    // the result of its modal run is returned.
    m_dlgPhase.setParent(this, Qt::Dialog);
    m_dlgPhase.SetChannel(m_nOutput, m_pOutData);
    m_dlgPhase.Create(); // before the title, which its set-up would replace
    m_dlgPhase.setWindowTitle(GetWindowText());
    return m_dlgPhase.DoModal();
}

LRESULT COutRoute_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Copy and paste are taken and dropped here; the link button's click code arrives in wParam.
    if (msg == kMsgCopy || msg == kMsgPaste) return 0;
    if (msg == kMsgLinkButton) {
        OnLinkButtonClick(int(wParam));
        return 0;
    }
    if (msg != WM_COMMAND) return CPanelDialog::OnMessage(msg, wParam, lParam);
    const int id = int(LOWORD(wParam));
    if (id == IDC_CHANNEL) {
        OnChannelButton();
    } else if (id == IDC_SPEAKER) {
        OnSpeakerButton();
    } else if (id >= ID_CREATE_LINK_GROUP && id <= ID_DISSOLVE_LINK_GROUP) {
        using Command = void (COutRoute_Dlg::*)();
        // Indexed by id minus ID_CREATE_LINK_GROUP, so the order must match the four command ids:
        // create, join, leave, dissolve.
        constexpr Command kLinkCommands[] = {
            &COutRoute_Dlg::OnCreateLinkGroup, &COutRoute_Dlg::OnJoinLinkGroup,
            &COutRoute_Dlg::OnLeaveLinkGroup, &COutRoute_Dlg::OnDissolveLinkGroup};
        (this->*kLinkCommands[id - ID_CREATE_LINK_GROUP])();
    } else if (id >= kSpeakerTypeCommandBase && id < kSpeakerTypeCommandBase + kSpeakerTypeCount) {
        // A speaker position comes back as its offset from the first speaker-type command.
        OnSpeakerPosition(id - kSpeakerTypeCommandBase);
    } else {
        // Any other command is matched against the indicator ids; an id that matches none does
        // nothing.
        for (int k = 0; k < kInputs; ++k)
            if (kIndicators[size_t(k)].id == id) OnInputToggle(k + 1);
    }
    return 0;
}

// --- Painting and keys -----------------------------------------------------------------------

void COutRoute_Dlg::paintEvent(QPaintEvent* event) {
    CPanelDialog::paintEvent(event);
    QPainter painter(this);
    // The background is drawn on every strip; the frame marks only the strip of the current
    // output.
    painter.drawImage(0, 0, m_bmpBack);
    if (CurrentOutput.load() != m_nOutput) return;
    painter.setPen(kFrameColor);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel frame from (0, 0) to (width + 1, height + 1), exclusive.
    painter.drawRect(0, 0, m_nBackWidth, m_nBackHeight);
}

bool COutRoute_Dlg::PreTranslateKey(QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+C and Ctrl+V post to the strip itself, where OnMessage drops them.
        if (key == Qt::Key_C) {
            ::PostMessage(this, kMsgCopy);
            return true;
        }
        if (key == Qt::Key_V) {
            ::PostMessage(this, kMsgPaste);
            return true;
        }
    }
    // Return, Enter, Escape, Tab and Backtab are taken here and do not reach the panel's own
    // handling; focus goes back to the strip.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        setFocus();
        return true;
    }
    return false;
}

bool COutRoute_Dlg::event(QEvent* event) {
    // A key taken by PreTranslateKey stops here. A left press first focuses the strip, then goes
    // on to normal handling.
    if (event->type() == QEvent::KeyPress && PreTranslateKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        setFocus();
    return CPanelDialog::event(event);
}

bool COutRoute_Dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && PreTranslateKey(static_cast<QKeyEvent*>(event)))
        return true;
    // A left press on a child focuses the strip but still reaches the child.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        setFocus();
    return CPanelDialog::eventFilter(watched, event);
}
