/*
 * Implements a bitmap-faced button that acts as a combo box. A CDropWnd popup holds the list and
 * the button shows the chosen text as its caption. Choices from the popup (through OnMessage) or
 * from wheel notches are posted to the parent with the notification id and index. CreateList must
 * come first: the string and selection calls do nothing without the popup.
 */
#include "ComBoxBtn.h"

#include "DrawTextFlags.h"
#include "FontRequest.h"
#include "HandCursor.h"
#include "LinkState.h"
#include "SysColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {

constexpr int kSourceChoiceButton = 4706;
constexpr int kSourceInUseStatus = 39;

QFont ButtonFont() {
    return FontFromRequest({QStringLiteral("Arial"), CComBoxBtn::kFontHeight, 400});
}

} // namespace

CComBoxBtn::CComBoxBtn(QWidget* parent)
    : CWnd<QAbstractButton>(parent), m_normalFont(ButtonFont()), m_hoverFont(ButtonFont()) {
    setCursor(HandCursor());
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

void CComBoxBtn::PreSubclassWindow() {
    // Kind and alignment come from the skin. paintEvent draws nothing for kKindNone and the
    // default button look for kKindDefault.
    const SkinStyle style = SubclassSkinButton(this);
    m_kind = style.kind;
    m_align = style.align;
    m_subclassed = true;
}

bool CComBoxBtn::event(QEvent* event) {
    // The skin style is read at the first polish, unless PreSubclassWindow was already called
    // directly.
    if (event->type() == QEvent::Polish && !m_subclassed) PreSubclassWindow();
    return CWnd<QAbstractButton>::event(event);
}

void CComBoxBtn::SetBitmaps(UINT normal, UINT hover) {
    m_normalFace = normal;
    m_hoverFace = hover;
    RefreshFace();
}

bool CComBoxBtn::CreateList(QWidget* owner, int notifyId) {
    // The popup is made once and its list gets the normal font only then. Later calls change only
    // the width, owner and notification id.
    if (!m_popup) {
        auto* popup = new CDropWnd;
        if (!popup->Create(this)) {
            delete popup;
            return false;
        }
        m_popup = popup;
        m_popup->List()->SetListFont(&m_normalFont, kFontHeight);
    }
    m_popupWidth = width();
    m_listOwner = owner;
    m_notifyId = notifyId;
    return true;
}

int CComBoxBtn::AddString(const QString& text) {
    if (!m_popup) return -1;
    // m_itemCount counts only AddString calls and is zeroed by ResetContent. InsertString leaves
    // it alone, so GetCount can differ from the list's own count.
    ++m_itemCount;
    return m_popup->List()->AddString(text);
}

void CComBoxBtn::ResetContent() {
    if (!m_popup) return;
    m_popup->List()->ResetContent();
    m_itemCount = 0;
}

void CComBoxBtn::InsertString(int index, const QString& text) {
    if (m_popup) m_popup->List()->InsertItemText(index, text);
}

void CComBoxBtn::SetCurSel(int index) {
    CDropListBox* list = List();
    if (!list || list->GetCount() == 0) return;
    // Example: with three items, -2 becomes 0 and 7 becomes 2.
    index = std::clamp(index, 0, list->GetCount() - 1);
    list->SetCurSel(index);
    SetWindowText(list->item(index)->text());
    RefreshFace();
}

int CComBoxBtn::GetCurSel() const {
    return List() ? List()->GetCurSel() : -1;
}

void CComBoxBtn::SetHighlight(bool on) {
    if (m_highlight == on) return;
    m_highlight = on;
    update();
}

void CComBoxBtn::SetDisabledBitmap(UINT id) {
    m_disabledFace = id;
    RefreshFace();
}

void CComBoxBtn::SetHighlightColor(UINT id, QColor color) {
    m_spareFace = id;
    m_highlightText = color;
}

void CComBoxBtn::SetTextColors(QColor normal, QColor hover) {
    m_normalText = normal;
    m_hoverText = hover;
}

void CComBoxBtn::SetFonts(const QFont& normal, const QFont& hover) {
    m_normalFont = normal;
    m_hoverFont = hover;
}

// The face follows the state (disabled without a disabled face, the normal face greyed); the
// button takes the size of the normal face.
void CComBoxBtn::RefreshFace() {
    UINT id = m_normalFace;
    if (!isEnabled() && m_disabledFace != 0)
        id = m_disabledFace;
    else if (isEnabled() && m_hover)
        id = m_hoverFace;
    m_face = LoadBitmapFace(id);
    // The size always follows the normal face, which is loaded separately when another face is
    // shown. A missing normal face leaves the size unchanged.
    const QImage normal = id == m_normalFace ? m_face : LoadBitmapFace(m_normalFace);
    if (!normal.isNull() && size() != normal.size()) resize(normal.size());
    if (!isEnabled() && m_disabledFace == 0) GreyFace(m_face);
    update();
}

void CComBoxBtn::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LanguageChange)
        RefreshFace();
    CWnd<QAbstractButton>::changeEvent(event);
}

void CComBoxBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_kind == kKindNone) return;
    if (m_kind == kKindDefault) {
        PaintDefaultButton(this, painter, false);
        return;
    }
    if (m_face.isNull())
        painter.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    else
        DrawFace(painter, rect(), m_face);
    const QString caption = text();
    if (caption.isEmpty()) return;
    QColor color = m_normalText;
    // When disabled, the painter's current font is kept. Hover uses the hover font and colour;
    // otherwise the normal pair is used. The highlight colour applies when highlighted, or for
    // button 4706 while status entry 39 equals 1.
    if (!isEnabled()) {
        color = m_disabledText;
    } else if (m_hover) {
        painter.setFont(m_hoverFont);
        color = m_hoverText;
    } else {
        painter.setFont(m_normalFont);
        const bool sourceInUse =
            GetDlgCtrlID() == kSourceChoiceButton && g_nStatus[kSourceInUseStatus].load() == 1;
        if (m_highlight || sourceInUse) color = m_highlightText;
    }
    painter.setPen(color);
    QRect area = rect();
    if (m_multiLine) {
        // Multi-line captions start m_multiLineTop pixels down and use the skin alignment plus
        // centring.
        area.setTop(area.top() + m_multiLineTop);
        DrawText(painter, caption, area, static_cast<UINT>(m_align) | DT_VCENTER | DT_CENTER);
        return;
    }
    // The faces carry the drop-down arrow in their last 20 pixels.
    area.adjust(5, 0, -20, 0);
    DrawText(painter, caption, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CComBoxBtn::ShowList() {
    if (!m_popup) return;
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    CDropListBox* list = m_popup->List();
    // The 130-pixel limit is scaled by fitted item height over font height, so rows grown for tall
    // glyphs keep about the same number of rows visible.
    const int limit = list->ScaleHeightLimit(kPopupHeightLimit);
    int height = limit;
    const int needed = list->GetCount() * list->ItemHeight();
    // An empty list keeps the whole limit; otherwise the popup is only as tall as its rows.
    // Example: 5 rows of 16 pixels under a limit of 130 give 80.
    if (list->GetCount() > 0 && needed < limit) height = needed;
    // Edges as the screen counts them: bottom is one past the last row.
    const int buttonBottom = button.top() + button.height();
    // The popup goes below the button, overlapping its last row by one pixel. If its bottom would
    // pass the work area's, it moves above, with its bottom on the button's top.
    int top = buttonBottom - 1, bottom = buttonBottom + height;
    if (!work.isNull() && bottom > work.top() + work.height()) {
        bottom = button.top();
        top = bottom - height;
    }
    m_popupRect = QRect(button.left(), top, m_popupWidth, bottom - top);
    m_popup->setGeometry(m_popupRect);
    m_popup->show();
}

void CComBoxBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_hover = false;
        if (m_popup) {
            // The press toggles: a closed popup opens, and an open one closes only if the press
            // lies outside where it was last placed.
            if (!m_popup->IsShown())
                ShowList();
            else if (!m_popupRect.contains(event->globalPosition().toPoint()))
                m_popup->hide();
        }
        RefreshFace();
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

LRESULT CComBoxBtn::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != kMsgDropListSelect) return 0;
    return OnSelect(static_cast<int>(wParam));
}

LRESULT CComBoxBtn::OnSelect(int index) {
    CDropListBox* list = List();
    if (!list) return 0;
    if (QListWidgetItem* item = list->item(index)) SetWindowText(item->text());
    m_hover = true;
    RefreshFace();
    // The parent is told by a posted message. The index then becomes the committed selection,
    // which the list returns to whenever the popup hides.
    PostToParent(kMsgDropListSelect, static_cast<WPARAM>(m_notifyId), index);
    list->SetCommittedSel(index);
    return 1;
}

void CComBoxBtn::wheelEvent(QWheelEvent* event) {
    CDropListBox* list = List();
    // Nothing to choose from: the wheel changes nothing and tells nobody.
    if (!list || list->GetCount() == 0) {
        event->ignore();
        return;
    }
    // Wheel deltas add up within plus and minus WHEEL_DELTA, and only reaching a bound moves the
    // selection. Half notches in the same direction combine; opposite ones cancel.
    m_wheel = std::clamp(m_wheel + event->angleDelta().y(), -WHEEL_DELTA, WHEEL_DELTA);
    const int count = list->GetCount(), current = list->GetCurSel();
    int index = -1;
    // Rolling down picks the next item and rolling up the previous, stopping at the ends. At an
    // end the parent is still told, with the unchanged index.
    if (m_wheel == -WHEEL_DELTA) index = std::min(current + 1, count - 1);
    if (m_wheel == WHEEL_DELTA) index = std::max(current - 1, 0);
    if (index >= 0) {
        SetCurSel(index);
        PostToParent(kMsgDropListSelect, static_cast<WPARAM>(m_notifyId), index);
        m_wheel = 0;
    }
    event->accept();
}

void CComBoxBtn::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (rect().contains(point) && !m_hover) {
        m_hover = true;
        RefreshFace();
    }
    TrackMouseEvent(1);
    // m_moveNotice decides, for each point, whether the parent hears of the move; EnableMoveNotify
    // switches it.
    if (m_moveNotice.Take(point)) {
        const bool popupOpen = m_popup && m_popup->IsShown();
        // With the popup open but the focus outside it, the parent gets -1 and the list takes the
        // focus so keys reach it. With the popup closed, the parent gets the key flags unless the
        // button has focus.
        if (popupOpen && !m_popup->isAncestorOf(QApplication::focusWidget())) {
            SendToParent(kMsgMouseMoveNotify, static_cast<WPARAM>(-1), GetDlgCtrlID());
            m_popup->activateWindow();
            m_popup->List()->setFocus();
        } else if (!popupOpen && !hasFocus()) {
            SendToParent(kMsgMouseMoveNotify, MouseKeyFlags(event), GetDlgCtrlID());
        }
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event);
}

void CComBoxBtn::OnMouseLeave() {
    m_hover = false;
    RefreshFace();
}

void CComBoxBtn::focusOutEvent(QFocusEvent* event) {
    m_hover = false;
    RefreshFace();
    CWnd<QAbstractButton>::focusOutEvent(event);
}

void CAdv_ComBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CWnd<QComboBox>::mousePressEvent(event);
        return;
    }
    // The parent decides what the click does; the box itself never drops down.
    const auto handle = reinterpret_cast<std::uintptr_t>(this) & 0xFFFF;
    SendToParent(WM_COMMAND, MAKEWPARAM(kClickCommand, 0), static_cast<LPARAM>(handle));
    event->accept();
}
