#pragma once

#include "PanelDialog.h"

class CKTV_Data;

// The input mixer of the current output, in the main view's page area. For now it is its
// dialog's empty panel; the view creates, places, shows and hides it.
class CMixInPutCom : public CPanelDialog {
public:
    static constexpr int IDD = 965;

    explicit CMixInPutCom(QWidget* parent = nullptr);

    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }
    CKTV_Data* Data() const { return m_pData; }

    // The one-time set-up after creation.
    void InitPanel() {}
    // Refreshes the input rows from the current output's mix data; false when that fails.
    bool UpdateFromData() { return true; }
    void ApplyLanguageToMarkers() {}

private:
    QWidget* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
};
