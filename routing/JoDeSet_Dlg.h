#pragma once

#include "BitButton.h"
#include "Dialog.h"
#include "ReportList.h"
#include "TransparentStatic.h"

#include <QFont>
#include <array>

class CRouteLinkOwner;

// Joint debug settings (963): forms link groups of outputs 1..8 from the strips' link masks. In
// new-group mode the chosen channels join the opening output's group with ">>"; in join mode
// they join one of the listed groups with ">>1".. ">>4". OK writes the masks and posts 1326
// (output, mode) to the strips' owner window, whose output page applies them.
class CJoDeSet_Dlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 963,
        IDC_JOIN4 = 2824,
        IDC_JOIN3 = 2823,
        IDC_JOIN2 = 2821,
        IDC_JOIN1 = 2822,
        IDC_MOVE = 2819,
        IDC_RESET = 2820,
        IDC_OPERABLE = 2832,
        IDC_RELATIONS = 2833,
        IDC_LABEL_OPERABLE = 2835,
        IDC_LABEL_RELATIONS = 2836,
    };
    static constexpr UINT kMsgLinkGroups = 1326;
    static constexpr int kChannels = 8;
    static constexpr int kGroups = 4;

    // links: the strips' masks; ownerWindow: receives 1326.
    CJoDeSet_Dlg(CRouteLinkOwner* links, QWidget* ownerWindow, QWidget* parent = nullptr);

    // Set by the caller before the modal run.
    int m_nNewGroup = 0;
    int m_nJoin = 0;
    int m_nLinkB = 0;
    int m_nLinkMask = 0;
    int m_nOutput = 0;

    void OnListClick(int listId);
    void OnMoveToGroup();
    void OnJoinGroup(int k);
    void OnReset();
    void OnOK();

    CReportList& OperableList() { return m_listOperable; }
    CReportList& RelationList() { return m_listRelations; }
    CBitButton& Button(int id);
    CTransparentStatic& OperableLabel() { return m_labelOperable; }
    CTransparentStatic& RelationsLabel() { return m_labelRelations; }
    // Group record a: its text from "通道%d " / "channel%d " per member, and whether it has one.
    QString RecordText(int a) const;
    bool RecordHasMembers(int a) const;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct GroupRecord {
        std::array<int, kChannels> member{};
        QString text;
    };
    using Flags = std::array<int, kChannels>;

    void ResetState();
    void SetLanguageTexts();
    void SetUpList(CReportList& list);
    void RebuildGroupsFromMatrix();
    void FillLists();
    void SortRelationList();
    bool IsLinked(int channel) const;
    int LastRecordOf(int channel) const;
    QString ChannelName(int channel) const;
    static int RowChannel(const CReportList& list, int row);
    static int FindChannelRow(const CReportList& list, int channel);
    void AddRow(CReportList& list, const QString& id, int channel);
    // Notes the selected operable channels (asking about their partners) and returns them.
    Flags NoteSelectedChannels();
    void ConfirmLinkedSelection();
    void DeleteSelectedOperableRows();
    void RenumberOperableList();
    void UnlinkOperableChannels();
    int GiveRelationsMask(const QString& id);

    CBitButton m_btnJoin4;               // 2824
    CBitButton m_btnJoin3;               // 2823
    CBitButton m_btnJoin2;               // 2821
    CBitButton m_btnJoin1;               // 2822
    CReportList m_listRelations;         // 2833
    CReportList m_listOperable;          // 2832
    CBitButton m_btnReset;               // 2820
    CBitButton m_btnMove;                // 2819
    CBitButton m_btnOk;                  // 1
    CTransparentStatic m_labelOperable;  // 2835
    CTransparentStatic m_labelRelations; // 2836
    CRouteLinkOwner* m_pLinks;
    QWidget* m_pOwnerWindow;
    std::array<GroupRecord, kGroups> m_records{};
    std::array<int, kGroups> m_bGroupExists{};
    QString m_strNameColumn;
    int m_bOperableClicked = 0;
    int m_bRelationsClicked = 0;
    Flags m_bOperableSelected{};
    Flags m_bRelationsSelected{};
    Flags m_nMaskCopy{};
    int m_bMoved = 0;
    std::array<Flags, kChannels> m_nMatrix{};
    QString m_strChosenGroup;
    QFont m_fontList;
};
