/*
 * Runs CNumEdit on top of the NumEditTypes rules. Setters and AddToValue change m_fields and
 * re-format through UpdateText, while typed text only raises m_bModified. A commit (focus loss,
 * GetDelayValue) or a read-back (GetValue) later parses that text. Focus gain and loss drive the
 * highlight palette, the buddy slider's focus look and the overlay spin's active state. Each look
 * change repaints the field's area in the parent, because the unhighlighted field is transparent
 * over it.
 */
#include "NumEdit.h"

#include "BitmapSlider.h"
#include "LinkState.h"
#include "SpinBtn.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <limits>

namespace {
// The four fields of the input "Advanced settings" dialog show black text on its light ground.
bool HasDarkText(int id) {
    return id >= 3581 && id <= 3584;
}

// A character of more than one byte in the device's code page (every character beyond ASCII).
bool IsDoubleByte(QChar c) {
    return c.unicode() > 0x7F;
}
bool HasDoubleByte(const QString& text) {
    return std::any_of(text.begin(), text.end(), IsDoubleByte);
}
} // namespace

CNumEdit::CNumEdit(QWidget* parent) : CWnd<QLineEdit>(parent) {
    setFrame(false);
    // A click notifies the parent before the field takes the focus, so no focus on click by Qt.
    setFocusPolicy(Qt::TabFocus);
    // Input-method composition is off; inputMethodEvent still drops any non-ASCII commit that gets
    // through.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Only user edits raise the flag: the setText in UpdateText does not emit textEdited, so
    // formatting never marks the field modified.
    connect(this, &QLineEdit::textEdited, this, [this] { m_bModified = true; });
    ApplyColours();
}

CNumEdit::~CNumEdit() = default;

void CNumEdit::SetBuddySlider(CBitmapSlider* slider) {
    m_pBuddySlider = slider;
}

CBitmapSlider* CNumEdit::GetBuddySlider() const {
    return m_pBuddySlider;
}

CSpinBtn* CNumEdit::OverlaySpin() const {
    return m_pOverlay;
}

void CNumEdit::SetValueType(int type, const QString& unit) {
    m_fields.type = type;
    m_fields.unit = unit;
    UpdateText();
}

void CNumEdit::SetRange(int min, int max) {
    m_fields.min = min;
    m_fields.max = max;
    m_fields.value = min;
}

void CNumEdit::SetTemperature(int code) {
    m_fields.temperature = code;
    UpdateText();
}

void CNumEdit::SetValue(int v) {
    // Out-of-range values are ignored rather than clamped, unlike AddToValue.
    if (v < m_fields.min || v > m_fields.max) return;
    m_fields.value = v;
    UpdateText();
}

int CNumEdit::GetValue() {
    // The flag is cleared after parsing, so a second call returns the stored value without parsing
    // again; the text is not re-formatted here.
    if (m_bModified) {
        ReadBackNumEdit(m_fields, text());
        m_bModified = false;
    }
    return m_fields.value;
}

int CNumEdit::GetDelayValue() {
    if (IsDelayType(m_fields.type)) Commit();
    return m_fields.value;
}

void CNumEdit::AddToValue(int delta) {
    // Summed in 64 bits so value + delta cannot overflow before the clamp; e.g. value 95, delta
    // 10, range 0..100 gives 100.
    const long long sum = static_cast<long long>(m_fields.value) + delta;
    m_fields.value = static_cast<int>(std::clamp<long long>(sum, m_fields.min, m_fields.max));
    UpdateText();
    NotifyChange();
}

void CNumEdit::SetHighlight(bool on) {
    if (on == m_bHighlight) return;
    m_bHighlight = on;
    ApplyColours();
    InvalidateInParent();
}

void CNumEdit::SetDarkText(bool on) {
    m_bDarkText = on;
    ApplyColours();
}

void CNumEdit::RefreshOffText() {
    // Types 0 to 2 re-format with the current language; other types keep their text, and only an
    // exact OFF text is swapped to the current language's.
    if (m_fields.type >= 0 && m_fields.type <= 2) {
        UpdateText();
        return;
    }
    const int language = g_nLanguage.load();
    if (language == 1 && text() == u"OFF")
        setText(QStringLiteral("关闭"));
    else if (language != 1 && text() == u"关闭")
        setText(QStringLiteral("OFF"));
}

void CNumEdit::CreateOverlaySpin(UINT id) {
    // Created once; a second call keeps the existing overlay.
    if (m_pOverlay) return;
    m_pOverlay = new CSpinBtn(this);
    m_pOverlay->SetDlgCtrlID(static_cast<int>(id));
    SetWindowStyle(m_pOverlay, WS_CHILD | WS_VISIBLE | BS_TOP);
    m_pOverlay->PreSubclassWindow();
    // Covers the field's whole area and stays hidden until SetReadOnly(true) shows it.
    m_pOverlay->setGeometry(rect());
    m_pOverlay->hide();
    m_pOverlay->setFont(font());
}

void CNumEdit::BindOverlaySpin(UINT id, CNumSpin* spin) {
    if (m_pOverlay) m_pOverlay->BindSpin(id, spin);
}

bool CNumEdit::UpdateText() {
    QString formatted;
    // Without a formatter the text stays as it is, but the overlay still mirrors it and the parent
    // area repaints.
    if (FormatNumEdit(m_fields, g_nLanguage.load(), formatted)) setText(formatted);
    if (m_pOverlay) m_pOverlay->SetWindowText(text());
    InvalidateInParent();
    return true;
}

bool CNumEdit::ShowWindow(int show) {
    // Returns whether the field was visible before.
    const bool wasVisible = isVisible();
    setVisible(show != 0);
    return wasVisible;
}

bool CNumEdit::EnableWindow(bool enable) {
    // Returns whether the field was disabled before.
    const bool wasDisabled = !isEnabled();
    setEnabled(enable);
    return wasDisabled;
}

bool CNumEdit::SetReadOnly(bool readOnly) {
    InvalidateInParent();
    if (m_pOverlay) m_pOverlay->setVisible(readOnly);
    setReadOnly(readOnly);
    return true;
}

void CNumEdit::NotifyChange() {
    if (GetParent()) NotifyParent(0);
}

LRESULT CNumEdit::OnMessage(UINT msg, WPARAM, LPARAM) {
    // These arrive from the overlay spin or from the WM_SETFOCUS posted after a double click, and
    // take the same path as the real focus and click events.
    if (msg == WM_SETFOCUS) OnGainFocus();
    if (msg == WM_LBUTTONDOWN) ClickInField(nullptr); // a press on the overlay
    return 0;
}

void CNumEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RefreshOffText();
    CWnd<QLineEdit>::changeEvent(event);
}

void CNumEdit::showEvent(QShowEvent* event) {
    ApplyColours(); // the text colour depends on the control id, given after construction
    CWnd<QLineEdit>::showEvent(event);
}

// --- Focus ----------------------------------------------------------------------------------

void CNumEdit::focusInEvent(QFocusEvent* event) {
    CWnd<QLineEdit>::focusInEvent(event);
    OnGainFocus();
}

void CNumEdit::OnGainFocus() {
    // Sets the flag directly rather than through SetHighlight, so the palette and repaint run even
    // when the field is already highlighted.
    m_bHighlight = true;
    ApplyColours();
    InvalidateInParent();
    if (m_pBuddySlider) m_pBuddySlider->SetFocusLook(true);
    // A read-only field hands input to the overlay; a writable one selects its text so typing
    // replaces it.
    if (isReadOnly()) {
        if (m_pOverlay) m_pOverlay->SetActive(true);
    } else {
        selectAll();
    }
}

void CNumEdit::focusOutEvent(QFocusEvent* event) {
    CWnd<QLineEdit>::focusOutEvent(event);
    // Leaving the field is the commit point: an edited text is parsed here, re-formatted and
    // reported to the parent.
    Commit();
    if (m_pOverlay) m_pOverlay->SetActive(false);
    m_bHighlight = false;
    ApplyColours();
    InvalidateInParent();
    if (m_pBuddySlider) m_pBuddySlider->SetFocusLook(false);
}

void CNumEdit::Commit() {
    if (CommitNumEdit(m_fields, text(), m_bModified)) {
        UpdateText();
        NotifyChange();
    }
}

// --- Keys -----------------------------------------------------------------------------------

int CNumEdit::TypingRoom() const {
    // Example: limit 5, text "1234" with "23" selected gives 5 - 4 + 2 = 3 characters.
    if (m_typedLimit <= 0) return std::numeric_limits<int>::max();
    return std::max(0, m_typedLimit - int(text().size()) + int(selectedText().size()));
}

void CNumEdit::keyPressEvent(QKeyEvent* event) {
    // Handled here because the base paste would insert the whole clipboard past the limit; a
    // clipboard holding any non-ASCII character pastes nothing.
    if (event->matches(QKeySequence::Paste) && m_typedLimit > 0 && !isReadOnly()) {
        // As much of the clipboard as the limit leaves room for.
        const QString pasted = QGuiApplication::clipboard()->text();
        if (!HasDoubleByte(pasted)) insert(pasted.left(TypingRoom()));
        return;
    }
    const QString typed = event->text();
    if (HasDoubleByte(typed)) return; // dropped, as the field's byte text cannot hold it
    // Only printable text counts against the limit, so Backspace, Delete and the arrows still work
    // in a full field.
    const bool printable = !typed.isEmpty() && typed.front().isPrint();
    if (printable && int(typed.size()) > TypingRoom()) return; // the field is full
    // The parent is repainted under the transparent field before the base handler edits the text.
    if (!typed.isEmpty()) InvalidateInParent();
    CWnd<QLineEdit>::keyPressEvent(event);
}

void CNumEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (HasDoubleByte(event->commitString())) return;
    // A committed string longer than the room left is dropped whole, not cut.
    if (int(event->commitString().size()) > TypingRoom()) return;
    CWnd<QLineEdit>::inputMethodEvent(event);
}

// --- Mouse ----------------------------------------------------------------------------------

void CNumEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CWnd<QLineEdit>::mousePressEvent(event);
        return;
    }
    ClickInField(event);
}

void CNumEdit::ClickInField(QMouseEvent* event) {
    NotifyChange(); // every click in a field notifies the parent first
    if (hasFocus()) {
        // A null event comes from the overlay's press via OnMessage and has nothing to forward.
        if (event) CWnd<QLineEdit>::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason); // the focus handler selects the whole text
}

void CNumEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    CWnd<QLineEdit>::mouseDoubleClickEvent(event);
    // Posted so it is handled after the base double-click selection; OnGainFocus then
    // re-highlights and selects all, or reactivates the overlay.
    PostMessage(this, WM_SETFOCUS, 0, 0);
}

void CNumEdit::mouseMoveEvent(QMouseEvent* event) {
    if (isReadOnly()) return; // dragging selects nothing in a read-only field
    CWnd<QLineEdit>::mouseMoveEvent(event);
}

// --- Look -----------------------------------------------------------------------------------

void CNumEdit::InvalidateInParent() {
    // The parent repaints the field's rectangle, since the unhighlighted field's background comes
    // from the parent.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    else
        update();
}

void CNumEdit::ApplyColours() {
    QPalette p = palette();
    const bool dark = m_bDarkText || HasDarkText(GetDlgCtrlID());
    // A highlighted field is white on black; an unhighlighted one is white, or black on dark-text
    // fields, over a transparent base.
    const QColor text = m_bHighlight || !dark ? Qt::white : Qt::black;
    const QColor base = m_bHighlight ? Qt::black : Qt::transparent;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Window, base);
        p.setColor(group, QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(p);
    // The background is filled only while highlighted; otherwise the parent's drawing shows
    // through.
    setAutoFillBackground(m_bHighlight);
}
