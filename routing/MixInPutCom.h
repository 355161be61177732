#pragma once

#include "Artwork.h"
#include "BitButton.h"
#include "BitmapSlider.h"
#include "NumEdit.h"
#include "NumSpin.h"
#include "PanelDialog.h"
#include "RouteMixCom.h"
#include "ToolTipCtrl.h"

#include <QImage>
#include <QLabel>
#include <QRect>
#include <array>

class CKTV_Data;
class CKTV_OutData;

// What the mixer asks of the main view that hosts it.
class CMixerOwner {
public:
    virtual ~CMixerOwner() = default;
    // The user chose to restore the default data after a level out of range: queue system
    // command 98 with the current preset slot.
    virtual void QueueCommand98() = 0;
};

// One change of a row's level: the output (0..11) and the input (1..16).
struct MixChange {
    int output = 0;
    int input = 0;
};

// Messages 9054 and 9055 carry the change itself (not the address of a record the next change
// overwrites): the output in the low word of wParam, the input in the high word; lParam is the
// level.
constexpr WPARAM PackMixChange(MixChange change) {
    return MAKEWPARAM(unsigned(change.output) & 0xFFFFu, unsigned(change.input) & 0xFFFFu);
}
constexpr MixChange UnpackMixChange(WPARAM wParam) {
    return {int(short(LOWORD(wParam))), int(short(HIWORD(wParam)))};
}

// The input mixer of the current output, in the main view's page area: sixteen rows, one per
// device input, each with the level at which that input is mixed into the output. A row shows
// either its editable form (edit, slider, on/off switch) or its display-only form (value label,
// display slider, on/off mark), chosen by the input source; every change goes through the
// output's mix setters.
class CMixInPutCom : public CPanelDialog {
public:
    static constexpr int IDD = 965;
    static constexpr int kRows = 16;
    static constexpr int kMarkers = 12;
    static constexpr UINT kMsgRepaintStrip = 9052;        // to itself: (input, 0)
    static constexpr UINT kMsgSelectOutputRequest = 9053; // forwarded to the view as 9056
    static constexpr UINT kMsgLevelChanged = 9054;        // to itself: (change, level)
    static constexpr UINT kMsgMixerLevel = 9055;          // to the view: (change, level)
    static constexpr UINT kMsgSelectOutput = 9056;        // to the view
    static constexpr UINT kMsgNavigate = 1724;            // (edit id, 37 back or 39 forward)
    static constexpr UINT kMsgNavigateNext = 1725;        // (edit id)
    static constexpr UINT kMarkOff = 1310;
    static constexpr UINT kMarkOn = 1311;

    // The controls of one row by id.
    struct RowIds {
        int edit, spin, slider, show, label, onOff, mark, minus, plus, hidden;
    };
    static const std::array<RowIds, kRows> kRowIds;

    explicit CMixInPutCom(QWidget* parent = nullptr);

    // Host set-up: the view (the target of 9055 and 9056, and of the request for command 98 when
    // it offers it) and the parameter set (not owned).
    void SetOwner(QWidget* owner) {
        m_pOwner = owner;
        m_pView = dynamic_cast<CMixerOwner*>(owner);
    }
    void SetData(CKTV_Data* data) { m_pData = data; }
    CKTV_Data* Data() const { return m_pData; }

    // The one-time set-up after creation; ends with UpdateFromData.
    void InitPanel();
    // Shows the sixteen levels of the current output; false when the user chose to restore the
    // default data for a level out of range (the later rows are then left as they were).
    bool UpdateFromData();
    // The language hook of the twelve output markers, in output order.
    void ApplyLanguageToMarkers();
    // Output i's marker (0..11); a current-output change calls its leave and enter hooks.
    CRouteMixCom& Marker(int i) { return m_markers[size_t(i)]; }

    // The standard mix of a speaker position into output o (model only; shown when o is
    // current).
    void SetDefaultMix(int output, int position);
    // Which rows are editable, display-only or hidden under input source s (0..5).
    void ShowLayout(int source);
    // Moves the rows to their places for the input configuration (nothing calls it).
    void PlaceRows();

    // --- Handlers -------------------------------------------------------------------------------
    void OnLevelSliderMoving(int sliderId) { OnLevelSlider(sliderId); }
    void OnLevelSliderReleased(int sliderId) { OnLevelSlider(sliderId); }
    void OnLevelEdited(int k);
    void OnLevelSpin(int k);
    void OnLevelDown(int k) { OnLevelStep(k, -1); }
    void OnLevelUp(int k) { OnLevelStep(k, +1); }
    // The on/off switch of row n - 1 (n = 1..16).
    void OnRowSwitch(int n);
    void OnLevelChanged(MixChange change, int level);
    void OnRepaintStrip();
    void OnNavigate(int id, int key);
    void OnNavigateNext(int id) { FocusNextLevel(id); }
    void FocusNextLevel(int id);
    void FocusPreviousLevel(int id);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- Read access for the view and the tests -------------------------------------------------
    CNumEdit& LevelEdit(int k) { return m_editLevel[size_t(k)]; }
    CNumSpin& LevelSpin(int k) { return m_spinLevel[size_t(k)]; }
    CBitmapSlider& LevelSlider(int k) { return m_sliderLevel[size_t(k)]; }
    CBitmapSlider& ShowSlider(int k) { return m_sliderShow[size_t(k)]; }
    QLabel& LevelLabel(int k) { return m_labelLevel[size_t(k)]; }
    CBitButton& OnOffButton(int k) { return m_btnOn[size_t(k)]; }
    CBitButton& OnOffMark(int k) { return m_btnOnMark[size_t(k)]; }
    CBitButton& LevelDownButton(int k) { return m_btnLevelDown[size_t(k)]; }
    CBitButton& LevelUpButton(int k) { return m_btnLevelUp[size_t(k)]; }
    int RememberedLevel(int k) const { return m_nLevel[size_t(k)]; }
    const CToolTipCtrl& ToolTip() const { return m_toolTip; }
    // The input name of row k in the current configuration and language.
    static QString RowName(int k);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void SetupRow(int k);
    void OnLevelSlider(int sliderId);
    void OnLevelStep(int k, int delta);
    // The building blocks of a change of row k to level v.
    void ShowOnSliders(int k, int v);
    void CopyText(int k);
    void Store(int k, int v);
    void ShowOnOff(int k, int v);
    void Announce(int k, int v);
    void SetMark(int k, bool on);
    void ShowRowForm(int k, char form);
    void ShowAsEditable(int k);
    // Shows row k at level v as a refresh does (everything but the spin and the question).
    void ShowRow(int k, int v);
    // The key rules of the panel, before the focused control sees a key; true: taken here.
    bool PreTranslateKey(QWidget* focus, int key) override;
    void FocusLevel(int id, int step);

    QWidget* m_pOwner = nullptr;
    CMixerOwner* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;
    CKTV_OutData* m_pOutData = nullptr;
    MixChange m_change;
    int m_nStepLevel = 0;
    std::array<int, kRows> m_nLevel{};

    std::array<CNumEdit, kRows> m_editLevel;
    std::array<CNumSpin, kRows> m_spinLevel;
    std::array<CBitmapSlider, kRows> m_sliderLevel;
    std::array<CBitmapSlider, kRows> m_sliderShow;
    std::array<QLabel, kRows> m_labelLevel;
    std::array<CBitButton, kRows> m_btnOn;
    std::array<CBitButton, kRows> m_btnOnMark;
    std::array<CBitButton, kRows> m_btnLevelDown;
    std::array<CBitButton, kRows> m_btnLevelUp;
    std::array<CBitButton, kRows> m_btnRowHidden;

    CLanguageFaces m_bmpBack; // 993 Chinese, 994 English
    CToolTipCtrl m_toolTip;
    QRect m_rcSwitch, m_rcEdit, m_rcSlider;
    // Constructed without a parent; no window is ever made for them.
    std::array<CRouteMixCom, kMarkers> m_markers;
};
