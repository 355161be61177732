#pragma once

#include "PanelDialog.h"

#include <QImage>

class CKTV_OutData;

// The speaker-position strip of one output, along the top of the main view. For now the strip
// keeps what its owner gives it and shows its background; the view creates and places twelve.
class COutRoute_Dlg : public CPanelDialog {
public:
    static constexpr int IDD = 110;

    explicit COutRoute_Dlg(QWidget* parent = nullptr);

    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    QWidget* Owner() const { return m_pOwner; }
    void SetOutData(CKTV_OutData* data) { m_pOutData = data; }
    CKTV_OutData* OutData() const { return m_pOutData; }
    void SetOutputIndex(int index) { m_nOutput = index; }
    int OutputIndex() const { return m_nOutput; }
    void SetLinkMask(int mask) { m_nLinkMask = mask; }
    int LinkMask() const { return m_nLinkMask; }
    void SetLanguage(int flag) { m_nLanguage = flag; }

    void SetBackgroundBitmap(UINT id);
    UINT BackgroundId() const { return m_nBackId; }
    void SetSelectButtonBitmaps(UINT normal, UINT over, UINT down);
    void SetSelectCheck(bool checked) { m_bSelected = checked; }
    bool GetSelectCheck() const { return m_bSelected; }
    void SetSpeakerButtonSelected(bool selected) { m_bSpeakerSelected = selected; }
    void UpdateSpeakerCaption() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pOwner = nullptr;
    CKTV_OutData* m_pOutData = nullptr;
    QImage m_bmpBack;
    UINT m_nBackId = 0;
    UINT m_selectFaces[3] = {};
    int m_nLinkMask = 0;
    int m_nOutput = 0;
    int m_nLanguage = 1;
    bool m_bSelected = false;
    bool m_bSpeakerSelected = false;
};
