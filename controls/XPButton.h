#pragma once

#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <array>

// A latching on/off button drawn from six faces: on-state normal, hover, pressed and off-state
// normal, hover, pressed. A face id of 0 draws nothing, so the window's picture under the button
// shows (buttons with on-state faces only vanish while off). It draws no caption, never changes
// its own state on a click, and takes the size of the face it last drew.
class CXPButton : public CWnd<QAbstractButton> {
public:
    explicit CXPButton(QWidget* parent = nullptr);

    void SetBitmaps(UINT onNormal, UINT onHover, UINT onPressed, UINT offNormal, UINT offHover,
                    UINT offPressed);
    void SetChecked(int on);
    int GetChecked() const { return m_on; }
    void EnableMoveNotify(bool on) { m_moveNotice.Enable(on); }
    bool IsHover() const { return m_hover; }

    void SetTextColor(QColor color);
    QColor GetTextColor() const { return m_textColor; }
    void SetExtraColor(QColor color);
    QColor GetExtraColor() const { return m_extraColor; }
    void SetHoverTextColor(QColor color);
    QColor GetHoverTextColor() const { return m_hoverTextColor; }
    void SetDisabledBitmaps(UINT on, UINT off);
    // Disabled shows the disabled faces; the window is enabled only while the flag is 0.
    void SetDisabled(bool disabled);
    void SetLockBitmaps(UINT on, UINT off);
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }
    void SetSoundEnabled(bool on) { m_soundEnabled = on; }
    void SetSound(int mode, const QString& name);
    // While held, posts 0x52D (control id, repeat count) every 80 ms.
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    int GetRepeatCount() const { return m_repeatCount; }
    void SetHandCursorEnabled(bool on);
    // A label refreshed after each rebuild of the face.
    void SetLabel(QWidget* label) { m_label = label; }
    void SetCaptionOverride(const QString& text) {
        m_captionOverride = text;
        m_hasCaptionOverride = true;
    }

    // The face id the current state needs, or 0 when it draws nothing.
    UINT CurrentFaceId() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void OnMouseLeave() override;
    void OnTimer(UINT id) override;

private:
    // Chooses the face, takes its size and repaints.
    void RebuildFace();
    void PlayEnterSound();

    std::array<UINT, 3> m_onFaces{};
    std::array<UINT, 3> m_offFaces{};
    std::array<UINT, 2> m_disabledFaces{}; // on, off
    std::array<UINT, 2> m_lockedFaces{};   // on, off
    QColor m_textColor{0, 0, 0};
    QColor m_extraColor{255, 0, 0};
    QColor m_hoverTextColor{255, 0, 0};
    QFont m_font;
    int m_on = 1;
    bool m_locked = false;
    bool m_disabled = false;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_soundEnabled = false;
    int m_soundMode = 0;
    QString m_soundName;
    bool m_autoRepeat = false;
    int m_repeatCount = 0;
    bool m_handCursor = true;
    QString m_captionOverride;
    bool m_hasCaptionOverride = false;
    QPointer<QWidget> m_label;
    CMoveNotice m_moveNotice;
    CSkinFace m_face;
};
