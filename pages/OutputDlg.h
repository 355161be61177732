#pragma once

#include "PanelDialog.h"

class CKTV_Data;

// The output page: one output channel at a time, in the main view's page area. For now the page
// is its dialog's empty panel; the view creates, places, shows and hides it.
class COutputDlg : public CPanelDialog {
public:
    static constexpr int IDD = 136;

    explicit COutputDlg(QWidget* parent = nullptr);

    // Host set-up: the owner view and the parameter set (not owned).
    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }
    CKTV_Data* Data() const { return m_pData; }

    // Shows the current output again.
    void LoadChannel() {}
    // Gives the page's own texts and faces the current language.
    void ApplyLanguage() {}

private:
    QWidget* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
};
