#pragma once

#include "Dialog.h"

#include <QImage>
#include <QString>
#include <array>

class CBitButton;
class CMachinePresetOwner;

// The machine-preset picker (1221): six slot buttons over the picture of its mode (1 call,
// 0 store) and language. A left click calls or stores the slot through the view, a right click
// clears it after a question; only the close button ends the picker.
class CLoadSaveDlg : public CDialog {
public:
    enum ControlId : int {
        IDD = 1221,
        IDC_SLOT1 = 2819, // slots 1..6 are 2819..2824
        IDC_SLOT6 = 2824,
    };
    static constexpr UINT kMsgSlotRightClick = 1245;
    // Status word 34: the picker is open.
    static constexpr int kStatusPickerOpen = 34;

    explicit CLoadSaveDlg(QWidget* parent = nullptr);
    ~CLoadSaveDlg() override;

    void SetOwner(CMachinePresetOwner* owner) { m_pView = owner; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // Checks slot button n exactly when the current preset number is n.
    void UpdateCurrentMark();
    // Cuts a text of more than width bytes into lines of at most width bytes, each cut at the end
    // of a whole character.
    static QString WrapLabel(const QString& text, int width);
    CBitButton& SlotButton(int slot) { return *m_slots[size_t(slot - 1)]; }
    const QString& LastName() const { return m_strLastName; }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {} // Escape never closes the picker
    void OnSlotButton(int id);
    void OnSlotRightClick(int id);
    // The view undid the store into the slot: its label and the current mark as they were.
    void OnStoreUndone(int slot);
    void OnClose();

private:
    void ShowLabels();
    // The slot's label: the name, or the slot's default label when the name is empty.
    void ShowLabel(int slot, const QString& name);

    CMachinePresetOwner* m_pView = nullptr;
    CBitButton* m_pClose;                 // 1
    std::array<CBitButton*, 6> m_slots{}; // slots 1..6 (controls 2819..2824)
    int m_nMode = 1;
    std::array<QImage, 4> m_pictures; // 1272 store/Chinese, 1270 store/English, 1271, 1269
    int m_nLabelWidth = 13;
    QString m_strLastName;
};
