#pragma once

#include "NumEditTypes.h"
#include "Wnd.h"

#include <QLineEdit>
#include <QPointer>

class CBitmapSlider;
class CNumSpin;
class CSpinBtn;

// The field in which the user reads and types a numeric parameter. It keeps one integer in the
// parameter's own steps with a value type (NumEditTypes.h) that turns it into text; the user types
// freely, the text is committed when the field loses the focus and the parent then hears a
// WM_COMMAND (the field's id, code 0, lParam 0). Focused it is drawn white on black; otherwise its
// text lies transparent over the parent's skin.
class CNumEdit : public CWnd<QLineEdit> {
public:
    explicit CNumEdit(QWidget* parent = nullptr);
    ~CNumEdit() override;

    // --- Value and type -------------------------------------------------------------------
    // Stores type and unit text, then re-formats.
    void SetValueType(int type, const QString& unit = {});
    int GetValueType() const { return m_fields.type; }
    // Stores the range and puts the value at min; the text stays until the next re-format.
    void SetRange(int min, int max);
    int GetRangeMin() const { return m_fields.min; }
    int GetRangeMax() const { return m_fields.max; }
    void SetStep(double step) { m_fields.step = step; }
    void SetOffset(double offset) { m_fields.offset = offset; }
    // Air temperature code (degrees Celsius = code - 50); re-formats.
    void SetTemperature(int code);
    // In [min, max]: stores v and re-formats; otherwise nothing changes.
    void SetValue(int v);
    // The value; when the text was edited, the type's read-back runs first (never notifies).
    int GetValue();
    // Delay types (0, 19, 1, 2): runs the commit first (notifying when the text was edited).
    int GetDelayValue();
    bool GetModify() const { return m_bModified; }
    void SetModify(bool modified) { m_bModified = modified; }
    // value + delta clamped to the range, re-format, then the change notification.
    void AddToValue(int delta);
    const NumEditFields& Fields() const { return m_fields; }

    // --- Look and partners ----------------------------------------------------------------
    void SetHighlight(bool on);
    bool GetHighlight() const { return m_bHighlight; }
    // Black text while not highlighted, for fields on a light dialog (white otherwise).
    void SetDarkText(bool on);
    void SetBuddySlider(CBitmapSlider* slider);
    CBitmapSlider* GetBuddySlider() const;
    // After a language switch: delay types re-format; a shown "OFF" or "关闭" follows the language.
    void RefreshOffText();

    // At most `chars` characters by typing or pasting (0: no limit); text the field is given keeps
    // its length.
    void LimitText(int chars) { m_typedLimit = chars; }

    // --- Overlay spin button --------------------------------------------------------------
    // Creates the overlay button (hidden) over the field with the given id.
    void CreateOverlaySpin(UINT id);
    // Binds the overlay (when created) to the spin it steps.
    void BindOverlaySpin(UINT id, CNumSpin* spin);
    CSpinBtn* OverlaySpin() const;

    // Formats the value by its type and shows it (types without a formatter keep their text); the
    // overlay gets a copy of the text. Always true.
    virtual bool UpdateText();
    // Shows (show != 0) or hides the field.
    virtual bool ShowWindow(int show);
    virtual bool EnableWindow(bool enable);
    // Read-only shows the overlay, writable hides it.
    virtual bool SetReadOnly(bool readOnly);

    // The change notification: WM_COMMAND (id, 0) sent to the parent.
    void NotifyChange();

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void showEvent(QShowEvent* event) override;
    // A language switch: the shown "OFF" or "关闭" and a delay's text follow it.
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnGainFocus();
    void Commit();
    void ClickInField(QMouseEvent* event);
    void InvalidateInParent();
    void ApplyColours();
    // The room typing leaves within the typed-text limit, the selection counted as free.
    int TypingRoom() const;

    NumEditFields m_fields;
    bool m_bModified = false;
    bool m_bHighlight = false;
    bool m_bDarkText = false;
    int m_typedLimit = 0;
    QPointer<CBitmapSlider> m_pBuddySlider;
    QPointer<CSpinBtn> m_pOverlay;
};
