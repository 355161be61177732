#pragma once

#include "ComBoxBtn.h"
#include "Dialog.h"
#include "TransparentStatic.h"

class CDynamicsOwner;

// The boot default source (template 1327): which input the device selects when it powers up,
// byte 1 of the play-settings block (0 S/PDIF, 3 AUX, 1 Hi.Level). A choice is stored and sent at
// once; the dialog closes from its close box only.
class CDefSourceDlg : public CDialog {
public:
    static constexpr int IDD = 1327;
    static constexpr int IDC_PROMPT = 2937;
    static constexpr int IDC_SOURCE = 2819;
    static constexpr int kNotifyId = 36941;
    static constexpr UINT kMsgDropListSelect = 0x722;

    explicit CDefSourceDlg(QWidget* parent = nullptr);

    void SetOwner(CDynamicsOwner* owner) { m_pOwner = owner; }
    CComBoxBtn& Picker() { return m_picker; }
    CTransparentStatic& Prompt() { return m_prompt; }

    // The picker's item of a stored byte (-1 for none) and the byte of an item.
    static int ItemOfSource(int value);
    static int SourceOfItem(int item);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnSourceChosen();

    CDynamicsOwner* m_pOwner = nullptr;
    CTransparentStatic m_prompt; // 2937
    CComBoxBtn m_picker;         // 2819
};
