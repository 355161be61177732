#pragma once

#include "DrawTextFlags.h"
#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <array>

class QFont;

// The skin button of most windows: push and on/off buttons painted from bitmap faces, one per
// check state (unchecked, checked) and pointer state (normal, over, down), and one per check state
// when disabled (without one, the normal face greyed), with the window text drawn over the face in
// the state's font and colour. A click never changes the check state: it reaches the parent as
// WM_COMMAND (id, BN_CLICKED) and the parent sets the check. The button takes the size of the face
// it shows. Button 2830 tells single, double and right clicks apart for its parent (0x4DC), buttons
// 2819..2824 report a right press (0x4DD) while status word 34 is 1.
class CBitButton : public CWnd<QAbstractButton> {
public:
    // Pointer states, the index of the face, font and colour tables.
    enum PointerState : int { kNormal = 0, kOver = 1, kDown = 2 };

    explicit CBitButton(QWidget* parent = nullptr);

    // Reads kind and caption alignment from the style bits; runs by itself before the first show.
    void PreSubclassWindow();

    // Faces: bitmap ids, 0 for none (painted in the button face colour). A checked id of 0 takes
    // its unchecked counterpart.
    void SetBitmaps(UINT normal, UINT over, UINT down, UINT checkedNormal, UINT checkedOver,
                    UINT checkedDown);
    void SetCheckedBitmaps(UINT id);
    void SetDisabledBitmaps(UINT unchecked, UINT checked);
    void SetAltNormalBitmaps(UINT unchecked, UINT checked);
    void SetAltNormal(bool on);

    // Caption colours and fonts: unchecked normal, over, down, then checked normal, over, down. A
    // null font keeps the button's own font; a checked null font takes its unchecked counterpart.
    void SetStateTextColors(QColor normal, QColor over, QColor down, QColor checkedNormal,
                            QColor checkedOver, QColor checkedDown);
    void SetStateFonts(const QFont* normal, const QFont* over, const QFont* down,
                       const QFont* checkedNormal, const QFont* checkedOver,
                       const QFont* checkedDown);
    void SetDisabledTextColor(QColor color) { m_disabledColor = color; }
    void SetDisabledFont(const QFont* font) { m_disabledFont = font; }
    void SetDisabledTextFormat(UINT format) { m_disabledFormat = format; }
    void SetDisabledTextIndent(int pixels) { m_disabledIndent = pixels; }

    void SetCheck(int state);
    int GetCheck() const { return m_check; }
    void SetHover(bool on);
    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

    // Buttons whose hover follows this one's while this one is unchecked (not owned).
    void SetPartners(CBitButton* first, CBitButton* second);
    // SW_HIDE (0) forgets the partners; then shows or hides.
    virtual void ShowWindow(int nCmdShow);

    void SetWrappedWhiteText(bool on, int value);
    void EnableMoveNotify(bool on) { m_moveNotice.Enable(on); }
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }

    // The id of the face the current state shows (0: the button face colour). Disabled without a
    // disabled face for its check state, the button shows its normal face of that state, greyed.
    UINT CurrentFaceId() const;
    bool ShowsGreyedFace() const;

    // The disabled caption is centred, ignoring indent and format (a window sets it directly).
    bool m_bCenteredDisabledCaption = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void OnTimer(UINT id) override;
    void OnMouseLeave() override;

private:
    struct StateLook {
        std::array<UINT, 3> faces{};
        UINT altNormal = 0;
        std::array<QColor, 3> colors{Qt::black, Qt::black, Qt::black};
        std::array<const QFont*, 3> fonts{};
    };

    const StateLook& Look() const { return m_looks[m_check != 0 ? 1 : 0]; }
    int CurrentPointerState() const;
    void UpdatePartners(bool value);
    // Loads the face of the current state and takes its size; repaints.
    void RefreshFace();
    void PaintSkin(QPainter& painter);
    void PaintCaption(QPainter& painter);
    void EnterHover();
    void ClickMessages(UINT message);

    std::array<StateLook, 2> m_looks; // unchecked, checked
    std::array<UINT, 2> m_disabledFaces{};
    QColor m_disabledColor = Qt::black;
    const QFont* m_disabledFont = nullptr;
    UINT m_disabledFormat = DT_CENTER;
    int m_disabledIndent = 0;

    int m_kind = kKindSkin;
    int m_align = 1;
    bool m_subclassed = false;
    int m_check = 0;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_altNormal = false;
    bool m_whiteCaption = false;
    int m_whiteValue = 4;
    int m_tag = -1;
    CMoveNotice m_moveNotice;
    QPointer<CBitButton> m_partners[2];
    QPointer<QWidget> m_clickParent;
    CSkinFace m_face;
};
