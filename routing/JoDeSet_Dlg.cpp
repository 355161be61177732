/*
 * Edits which channels are joined into link groups, using two lists: the channels the user may
 * still move, and the relations they join. At opening, the per-channel link masks from m_pLinks
 * become the square matrix m_nMatrix, and up to kGroups group records are taken from it. FillLists
 * then fills both lists according to m_nNewGroup and m_nOutput. Mouse clicks snapshot the
 * selection, the >> and >>k buttons move the selected channels, and << restores the opening state.
 * OK writes masks back through m_pLinks and posts kMsgLinkGroups to the owner window. m_nMatrix is
 * read only at opening.
 */
#include "JoDeSet_Dlg.h"

#include "AfxMessageBox.h"
#include "LinkState.h"
#include "RouteLinkOwner.h"
#include "Texts.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

namespace {

constexpr TextPair kJointCaption{u"联调设置", u"Joint Debug Settings"};
constexpr TextPair kJointOk{u"确定", u"OK"};
constexpr TextPair kNameColumn{u"通道名:", u"Channel Name:"};
constexpr TextPair kOperableLabel{u"可操作通道:", u"Operable channel:"};
constexpr TextPair kRelationsLabel{u"联调关系:", u"joint debug relations:"};
constexpr TextPair kChannelWord{u"通道", u"Channel"};
// Appended to the text built in ConfirmLinkedSelection, which starts with the selected row's name
// followed by the partners' names.
constexpr TextPair kPartnerQuestion{u"联调，是否添加未选中的联调项？",
                                    u" joint debugging, whether to add unselected joint "
                                    u"debugging item?"};

// The buttons >>1.. >>4 by group.
constexpr std::array<int, 4> kJoinIds{CJoDeSet_Dlg::IDC_JOIN1, CJoDeSet_Dlg::IDC_JOIN2,
                                      CJoDeSet_Dlg::IDC_JOIN3, CJoDeSet_Dlg::IDC_JOIN4};

DialogTemplate JointDebugTemplate() {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP;
    constexpr DWORD kList = kShown | WS_TABSTOP | WS_BORDER;
    return DialogTemplate{
        CJoDeSet_Dlg::IDD,
        10,
        QSize(274, 197),
        QStringLiteral("联调设置"),
        {
            {CJoDeSet_Dlg::IDC_LABEL_OPERABLE, "CTransparentStatic", QRect(22, 19, 90, 12), kShown,
             0, QString()},
            {CJoDeSet_Dlg::IDC_LABEL_RELATIONS, "CTransparentStatic", QRect(168, 19, 90, 12),
             kShown, 0, QString()},
            {CJoDeSet_Dlg::IDC_OPERABLE, "SysListView32", QRect(21, 33, 90, 134), kList, 0, {}},
            {CJoDeSet_Dlg::IDC_RELATIONS, "SysListView32", QRect(166, 33, 90, 134), kList, 0, {}},
            {CJoDeSet_Dlg::IDC_JOIN1, "CBitButton", QRect(129, 61, 21, 13), kButton, 0, ">>1"},
            {CJoDeSet_Dlg::IDC_JOIN2, "CBitButton", QRect(129, 81, 21, 13), kButton, 0, ">>2"},
            {CJoDeSet_Dlg::IDC_MOVE, "CBitButton", QRect(129, 92, 21, 13), kButton, 0, ">>"},
            {CJoDeSet_Dlg::IDC_JOIN3, "CBitButton", QRect(129, 106, 21, 13), kButton, 0, ">>3"},
            {CJoDeSet_Dlg::IDC_JOIN4, "CBitButton", QRect(129, 125, 21, 13), kButton, 0, ">>4"},
            {CJoDeSet_Dlg::IDC_RESET, "CBitButton", QRect(129, 145, 21, 13), kButton, 0, "<<"},
            {IDOK, "CBitButton", QRect(226, 174, 29, 12), kButton, 0, QStringLiteral("确定")},
        }};
}

} // namespace

// m_pLinks may be null. Every use checks it and otherwise treats each channel as linked only to
// itself, with mask 1 << channel.
CJoDeSet_Dlg::CJoDeSet_Dlg(CRouteLinkOwner* links, QWidget* ownerWindow, QWidget* parent)
    : CDialog(JointDebugTemplate(), parent), m_pLinks(links), m_pOwnerWindow(ownerWindow) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 10));
    const std::pair<int, QWidget*> members[] = {
        {IDC_JOIN4, &m_btnJoin4},
        {IDC_JOIN3, &m_btnJoin3},
        {IDC_JOIN2, &m_btnJoin2},
        {IDC_JOIN1, &m_btnJoin1},
        {IDC_RELATIONS, &m_listRelations},
        {IDC_OPERABLE, &m_listOperable},
        {IDC_RESET, &m_btnReset},
        {IDC_MOVE, &m_btnMove},
        {IDOK, &m_btnOk},
        {IDC_LABEL_OPERABLE, &m_labelOperable},
        {IDC_LABEL_RELATIONS, &m_labelRelations},
    };
    for (const auto& [id, widget] : members)
        AttachControl(id, widget);
}

// Any id outside the six listed returns the OK button, which is how paintEvent reaches it for
// IDOK.
CBitButton& CJoDeSet_Dlg::Button(int id) {
    switch (id) {
    case IDC_JOIN1:
        return m_btnJoin1;
    case IDC_JOIN2:
        return m_btnJoin2;
    case IDC_JOIN3:
        return m_btnJoin3;
    case IDC_JOIN4:
        return m_btnJoin4;
    case IDC_MOVE:
        return m_btnMove;
    case IDC_RESET:
        return m_btnReset;
    default:
        return m_btnOk;
    }
}

// --- Opening --------------------------------------------------------------------------------

bool CJoDeSet_Dlg::OnInitDialog() {
    ResetState();
    SetLanguageTexts();
    for (int i = 0; i < kChannels; ++i) {
        const int mask = m_pLinks ? m_pLinks->StripLinkMask(i) : (1 << i);
        // Row i holds strip i's mask bit by bit. For example, mask 0b101 for channel 0 sets
        // m_nMatrix[0][0] and m_nMatrix[0][2].
        for (int j = 0; j < kChannels; ++j)
            m_nMatrix[size_t(i)][size_t(j)] = (mask >> j) & 1;
    }
    RebuildGroupsFromMatrix();
    FillLists();
    m_bOperableClicked = m_bRelationsClicked = 0;
    m_strChosenGroup.clear();
    // Must follow FillLists, which sets m_bGroupExists. The >> button shows only in new-group
    // mode, and a >>k button shows only in join mode when group k appears in the relations list.
    m_btnMove.ShowWindow(m_nNewGroup ? 1 : 0);
    for (int k = 0; k < kGroups; ++k)
        Button(kJoinIds[size_t(k)]).ShowWindow(!m_nNewGroup && m_bGroupExists[size_t(k)] ? 1 : 0);
    return true;
}

void CJoDeSet_Dlg::ResetState() {
    m_bOperableSelected.fill(0);
    m_bRelationsSelected.fill(0);
    // -1 marks a channel whose mask NoteSelectedChannels has not yet copied.
    m_nMaskCopy.fill(-1);
    m_bMoved = 0;
    for (GroupRecord& record : m_records)
        record = GroupRecord{};
    m_bGroupExists.fill(0);
}

void CJoDeSet_Dlg::SetLanguageTexts() {
    const int language = g_nLanguage.load();
    setWindowTitle(kJointCaption.Text(language));
    m_btnOk.setText(kJointOk.Text(language));
    // Stored before SetUpList runs, because SetUpList uses it as the lists' second column header.
    m_strNameColumn = kNameColumn.Text(language);
    m_fontList = QFont(QStringLiteral("Arial"));
    m_fontList.setPixelSize(16);
    m_fontList.setBold(language == 1);
    for (CTransparentStatic* label : {&m_labelOperable, &m_labelRelations})
        label->setFont(m_fontList);
    m_labelOperable.SetText(kOperableLabel.Text(language));
    m_labelRelations.SetText(kRelationsLabel.Text(language));
    for (CReportList* list : {&m_listOperable, &m_listRelations})
        SetUpList(*list);
}

void CJoDeSet_Dlg::SetUpList(CReportList& list) {
    list.clear();
    list.setColumnCount(0);
    list.InsertColumn(0, QStringLiteral("ID"), LVCFMT_CENTER, 40);
    list.InsertColumn(1, m_strNameColumn, LVCFMT_LEFT, 110);
    list.setFont(m_fontList);
    list.setRootIsDecorated(false);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setStyleSheet(QStringLiteral("QTreeView { background: rgb(247,247,255); color: black; }"
                                      "QTreeView::item { border: 1px solid rgb(208,208,224); }"));
    // Mouse releases on the list area reach eventFilter, which is how selection changes become
    // OnListClick calls.
    list.viewport()->installEventFilter(this);
}

bool CJoDeSet_Dlg::IsLinked(int channel) const {
    // The diagonal is skipped, so a channel whose mask holds only its own bit counts as unlinked.
    for (int j = 0; j < kChannels; ++j)
        if (j != channel && m_nMatrix[size_t(channel)][size_t(j)]) return true;
    return false;
}

void CJoDeSet_Dlg::RebuildGroupsFromMatrix() {
    int a = 0;
    // Each linked channel not yet in a record copies its matrix row into the next record, until
    // kGroups records exist. For example, channels at indices 0 and 2 that both hold mask 0b101
    // give record 1 with both. Index 2 is then skipped because it is already in record 1.
    for (int i = 0; i < kChannels && a < kGroups; ++i) {
        if (!IsLinked(i) || LastRecordOf(i) > 0) continue;
        for (int j = 0; j < kChannels; ++j)
            m_records[size_t(a)].member[size_t(j)] = m_nMatrix[size_t(i)][size_t(j)];
        ++a;
    }
}

// The number 1..4 of the last record holding the channel, 0 when none does.
int CJoDeSet_Dlg::LastRecordOf(int channel) const {
    // Searches from the highest record down, so a channel that sits in several records reports the
    // last of them.
    for (int a = kGroups - 1; a >= 0; --a)
        if (m_records[size_t(a)].member[size_t(channel)]) return a + 1;
    return 0;
}

QString CJoDeSet_Dlg::ChannelName(int channel) const {
    return kChannelWord.Text(g_nLanguage.load()) + QString::number(channel + 1);
}

int CJoDeSet_Dlg::RowChannel(const CReportList& list, int row) {
    const QString name = list.GetItemText(row, 1);
    // Takes the digit value of the last character and subtracts one, so a name ending in 3 gives
    // channel 2. Empty text gives -1 and a non-digit ending gives -2; callers reject both.
    return name.isEmpty() ? -1 : name.back().digitValue() - 1;
}

int CJoDeSet_Dlg::FindChannelRow(const CReportList& list, int channel) {
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (RowChannel(list, row) == channel) return row;
    return -1;
}

void CJoDeSet_Dlg::AddRow(CReportList& list, const QString& id, int channel) {
    const int row = list.InsertItem(list.GetItemCount(), id);
    list.SetItemText(row, 1, ChannelName(channel));
}

void CJoDeSet_Dlg::FillLists() {
    const int o = m_nOutput;
    // In new-group mode, the relations list holds the output's current mask. Every row takes the
    // output's record number as its ID, or the output alone appears with ID 1 when it is unlinked.
    if (m_nNewGroup) {
        const bool linked = IsLinked(o);
        const QString id = linked ? QString::number(LastRecordOf(o)) : QStringLiteral("1");
        const int mask = linked && m_pLinks ? m_pLinks->StripLinkMask(o) : (1 << o);
        for (int i = 0; i < kChannels; ++i)
            if ((mask >> i) & 1) AddRow(m_listRelations, id, i);
    } else {
        for (int i = 0; i < kChannels; ++i) {
            // In join mode, the relations list shows linked channels whose own mask lacks the
            // output's bit. Each is tagged with its record number and marks that group as present
            // for the >>k buttons.
            if (!IsLinked(i) || m_nMatrix[size_t(i)][size_t(o)]) continue;
            const int n = LastRecordOf(i);
            AddRow(m_listRelations, QString::number(n), i);
            if (n > 0) m_bGroupExists[size_t(n - 1)] = 1;
        }
    }
    for (int i = 0; i < kChannels; ++i) {
        // Operable channels are: in new-group mode, every channel not already in relations; in
        // join mode, the linked channels whose mask includes the output's bit, or the output
        // itself when it is unlinked.
        const bool operable = m_nNewGroup
                                  ? FindChannelRow(m_listRelations, i) < 0
                                  : (IsLinked(i) ? m_nMatrix[size_t(i)][size_t(o)] != 0 : i == o);
        if (operable) AddRow(m_listOperable, QString(), i);
    }
    RenumberOperableList();
    if (!m_nNewGroup) SortRelationList();
}

void CJoDeSet_Dlg::SortRelationList() {
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < m_listRelations.GetItemCount(); ++row)
        rows.emplace_back(m_listRelations.GetItemText(row, 0), m_listRelations.GetItemText(row, 1));
    // Pairs compare as text, ID first and then name, and equal pairs keep their order. The sorted
    // cells are written back over the same rows, so the row count is unchanged.
    std::stable_sort(rows.begin(), rows.end());
    for (int row = 0; row < int(rows.size()); ++row) {
        m_listRelations.SetItemText(row, 0, rows[size_t(row)].first);
        m_listRelations.SetItemText(row, 1, rows[size_t(row)].second);
    }
}

void CJoDeSet_Dlg::RenumberOperableList() {
    for (int row = 0; row < m_listOperable.GetItemCount(); ++row)
        m_listOperable.SetItemText(row, 0, QString::number(row + 1));
}

// --- Clicks and moves -----------------------------------------------------------------------

void CJoDeSet_Dlg::OnListClick(int listId) {
    const bool operable = listId == IDC_OPERABLE;
    CReportList& list = operable ? m_listOperable : m_listRelations;
    // Flags are per row, not per channel. Only the clicked list's flags are refreshed; the other
    // list keeps its last values.
    Flags& flags = operable ? m_bOperableSelected : m_bRelationsSelected;
    m_bOperableClicked = operable ? 1 : 0;
    m_bRelationsClicked = operable ? 0 : 1;
    flags.fill(0);
    for (int row = 0; row < list.GetItemCount() && row < kChannels; ++row)
        flags[size_t(row)] = list.topLevelItem(row)->isSelected() ? 1 : 0;
}

CJoDeSet_Dlg::Flags CJoDeSet_Dlg::NoteSelectedChannels() {
    Flags noted{};
    bool anyLinked = false;
    for (int row = 0; row < m_listOperable.GetItemCount() && row < kChannels; ++row) {
        if (!m_bOperableSelected[size_t(row)]) continue;
        const int c = RowChannel(m_listOperable, row);
        if (c < 0 || c >= kChannels) continue;
        // Keeps a copy of each selected channel's current mask. anyLinked becomes true when that
        // mask has a bit other than the channel's own; for example, channel 2 with 0b1100 has bit
        // 3.
        m_nMaskCopy[size_t(c)] = m_pLinks ? m_pLinks->StripLinkMask(c) : (1 << c);
        anyLinked = anyLinked || (m_nMaskCopy[size_t(c)] & ~(1 << c)) != 0;
    }
    // The confirmation may add partner rows to the selection, so the channel flags are collected
    // only after it.
    if (anyLinked) ConfirmLinkedSelection();
    for (int row = 0; row < m_listOperable.GetItemCount() && row < kChannels; ++row) {
        const int c = RowChannel(m_listOperable, row);
        if (m_bOperableSelected[size_t(row)] && c >= 0 && c < kChannels) noted[size_t(c)] = 1;
    }
    return noted;
}

void CJoDeSet_Dlg::ConfirmLinkedSelection() {
    const int language = g_nLanguage.load();
    for (int row = 0; row < m_listOperable.GetItemCount() && row < kChannels; ++row) {
        const int c = RowChannel(m_listOperable, row);
        if (!m_bOperableSelected[size_t(row)] || c < 0 || c >= kChannels) continue;
        std::vector<int> partners;
        // Partners are channels that share any record with the selected one, are still in the
        // operable list, are not yet selected and are not already collected.
        for (const GroupRecord& record : m_records) {
            if (!record.member[size_t(c)]) continue;
            for (int j = 0; j < kChannels; ++j) {
                const int partnerRow = FindChannelRow(m_listOperable, j);
                if (j == c || !record.member[size_t(j)] || partnerRow < 0 ||
                    m_bOperableSelected[size_t(partnerRow)] ||
                    std::find(partners.begin(), partners.end(), partnerRow) != partners.end())
                    continue;
                partners.push_back(partnerRow);
            }
        }
        if (partners.empty()) continue;
        QString text = m_listOperable.GetItemText(row, 1) + QString::fromUtf8("与");
        for (int partnerRow : partners)
            text += kChannelWord.Text(language) +
                    QString::number(RowChannel(m_listOperable, partnerRow) + 1) + u' ';
        text += kPartnerQuestion.Text(language);
        // Yes selects the partners in both the flags and the view. A partner selected here counts
        // as selected for later rows, so it is not offered again.
        if (AfxMessageBox(text, MB_YESNO) != IDYES) continue;
        for (int partnerRow : partners) {
            m_bOperableSelected[size_t(partnerRow)] = 1;
            m_listOperable.topLevelItem(partnerRow)->setSelected(true);
        }
    }
}

void CJoDeSet_Dlg::DeleteSelectedOperableRows() {
    // Deletes from the bottom so that earlier row numbers still match their flags. The flags are
    // cleared afterwards because the remaining rows have moved.
    for (int row = std::min(m_listOperable.GetItemCount(), kChannels) - 1; row >= 0; --row)
        if (m_bOperableSelected[size_t(row)]) m_listOperable.DeleteItem(row);
    m_bOperableSelected.fill(0);
}

void CJoDeSet_Dlg::OnMoveToGroup() {
    if (std::none_of(m_bOperableSelected.begin(), m_bOperableSelected.end(),
                     [](int f) { return f != 0; }))
        return;
    // Runs before the operable rows are deleted, because it finds them through the row flags.
    Flags moved = NoteSelectedChannels();
    const QString id = m_listRelations.GetItemCount() > 0 ? m_listRelations.GetItemText(0, 0)
                                                          : QStringLiteral("1");
    // Channels already in relations are merged with the selected ones, and the list is rebuilt in
    // channel order. For example, relations holding Channel1 with ID 2, plus selected Channel3 and
    // Channel5, gives three rows, all with ID 2.
    for (int row = 0; row < m_listRelations.GetItemCount(); ++row) {
        const int c = RowChannel(m_listRelations, row);
        if (c >= 0 && c < kChannels) moved[size_t(c)] = 1;
    }
    m_listRelations.DeleteAllItems();
    DeleteSelectedOperableRows();
    for (int i = 0; i < kChannels; ++i)
        if (moved[size_t(i)]) AddRow(m_listRelations, id, i);
    RenumberOperableList();
    m_bMoved = 1;
}

void CJoDeSet_Dlg::OnJoinGroup(int k) {
    if (std::none_of(m_bOperableSelected.begin(), m_bOperableSelected.end(),
                     [](int f) { return f != 0; }))
        return;
    // Kept for OK, which links only the group of the last >>k pressed.
    m_strChosenGroup = QString::number(k);
    const Flags noted = NoteSelectedChannels();
    for (int i = 0; i < kChannels; ++i)
        if (noted[size_t(i)]) AddRow(m_listRelations, m_strChosenGroup, i);
    DeleteSelectedOperableRows();
    SortRelationList();
    m_bMoved = 1;
}

void CJoDeSet_Dlg::OnReset() {
    // There is nothing to undo before a move. Otherwise both lists are rebuilt from the matrix
    // taken at opening, not from m_pLinks.
    if (!m_bMoved) return;
    m_listOperable.DeleteAllItems();
    m_listRelations.DeleteAllItems();
    ResetState();
    RebuildGroupsFromMatrix();
    FillLists();
    m_bOperableClicked = m_bRelationsClicked = 0;
    m_strChosenGroup.clear();
    m_bMoved = 0;
}

// --- OK -------------------------------------------------------------------------------------

void CJoDeSet_Dlg::UnlinkOperableChannels() {
    if (!m_pLinks) return;
    for (int row = 0; row < m_listOperable.GetItemCount(); ++row) {
        const int c = RowChannel(m_listOperable, row);
        if (c < 0 || c >= kChannels) continue;
        // For each channel still in the operable list, clears the mask bit of every partner it had
        // at opening that has since left the list. For example, if Channel1 and Channel2 were
        // linked and Channel2 moved out, Channel1 loses Channel2's bit. The current mask is read
        // again for each change.
        for (int j = 0; j < kChannels; ++j) {
            if (j == c || !m_nMatrix[size_t(c)][size_t(j)] ||
                FindChannelRow(m_listOperable, j) >= 0)
                continue;
            m_pLinks->SetStripLinkMask(c, m_pLinks->StripLinkMask(c) & ~(1 << j));
        }
    }
}

// Gives every relations channel whose ID is id (any, when id is empty) the OR of their bits.
int CJoDeSet_Dlg::GiveRelationsMask(const QString& id) {
    std::vector<int> channels;
    int mask = 0;
    for (int row = 0; row < m_listRelations.GetItemCount(); ++row) {
        const int c = RowChannel(m_listRelations, row);
        if (c < 0 || c >= kChannels || (!id.isEmpty() && m_listRelations.GetItemText(row, 0) != id))
            continue;
        channels.push_back(c);
        mask |= 1 << c;
    }
    // For example, relations rows for channel indices 0 and 2 with a matching ID give mask 0b101,
    // and both channels receive it.
    if (m_pLinks)
        for (int c : channels)
            m_pLinks->SetStripLinkMask(c, mask);
    return mask;
}

void CJoDeSet_Dlg::OnOK() {
    // In new-group mode, the remaining operable channels drop their links to moved ones, all
    // relations rows share one mask, and the owner receives the output with lParam 0.
    if (m_nNewGroup) {
        UnlinkOperableChannels();
        GiveRelationsMask(QString());
        if (m_pOwnerWindow) ::PostMessage(m_pOwnerWindow, kMsgLinkGroups, WPARAM(m_nOutput), 0);
    } else if (m_nJoin) {
        const int g = m_strChosenGroup.isEmpty() ? -1 : m_strChosenGroup.toInt() - 1;
        // For example, m_strChosenGroup "2" gives g 1. Writing happens only when a >>k was pressed
        // and that record has a member. Otherwise nothing is written, and the dialog still closes
        // with IDOK.
        if (g >= 0 && g < kGroups && RecordHasMembers(g)) {
            const auto& member = m_records[size_t(g)].member;
            // Matrix bits are 0 or 1, so this finds the record's first member channel, which the
            // owner receives with lParam 1.
            const int f = int(std::find(member.begin(), member.end(), 1) - member.begin());
            UnlinkOperableChannels();
            GiveRelationsMask(m_strChosenGroup);
            if (m_pOwnerWindow) ::PostMessage(m_pOwnerWindow, kMsgLinkGroups, WPARAM(f), 1);
        }
    }
    EndDialog(IDOK);
}

// --- Unused record helpers ------------------------------------------------------------------

QString CJoDeSet_Dlg::RecordText(int a) const {
    // Records out of range give empty text. Otherwise each member adds a word and its 1-based
    // number followed by a blank; for example, members 0 and 2 give "channel1 channel3 " outside
    // language 1.
    if (a < 0 || a >= kGroups) return {};
    QString text;
    for (int j = 0; j < kChannels; ++j)
        if (m_records[size_t(a)].member[size_t(j)])
            text += (g_nLanguage.load() == 1 ? QString::fromUtf8("通道%1 ")
                                             : QStringLiteral("channel%1 "))
                        .arg(j + 1);
    return text;
}

bool CJoDeSet_Dlg::RecordHasMembers(int a) const {
    if (a < 0 || a >= kGroups) return false;
    const auto& member = m_records[size_t(a)].member;
    return std::any_of(member.begin(), member.end(), [](int f) { return f != 0; });
}

// --- Messages -------------------------------------------------------------------------------

LRESULT CJoDeSet_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    // A >>k id maps to its position plus one, so IDC_JOIN3 calls OnJoinGroup(3). Other commands go
    // to the move, reset and OK handlers, and anything else is ignored.
    const auto join = std::find(kJoinIds.begin(), kJoinIds.end(), id);
    if (join != kJoinIds.end())
        OnJoinGroup(int(join - kJoinIds.begin()) + 1);
    else if (id == IDC_MOVE)
        OnMoveToGroup();
    else if (id == IDC_RESET)
        OnReset();
    else if (id == IDOK)
        OnOK();
    return 0;
}

bool CJoDeSet_Dlg::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse releases refresh the selection flags, and they do so after the view has applied
    // the click. Selection changed with the keyboard is not copied. The event is always passed on.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_listOperable.viewport()) OnListClick(IDC_OPERABLE);
        if (watched == m_listRelations.viewport()) OnListClick(IDC_RELATIONS);
    }
    return CDialog::eventFilter(watched, event);
}

void CJoDeSet_Dlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The text-only buttons stand on raised panels.
    for (int id : {int(IDC_JOIN1), int(IDC_JOIN2), int(IDC_JOIN3), int(IDC_JOIN4), int(IDC_MOVE),
                   int(IDC_RESET), int(IDOK)}) {
        const CBitButton& button = Button(id);
        // Hidden buttons, such as >>k in new-group mode, get no panel. The panel reaches two
        // pixels past the button on each side and is filled with the palette's button brush.
        if (button.isVisible())
            qDrawShadePanel(&painter, button.geometry().adjusted(-2, -2, 2, 2), palette(), false, 2,
                            &palette().button());
    }
}
