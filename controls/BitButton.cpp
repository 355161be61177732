#include "BitButton.h"

#include "HandCursor.h"
#include "LinkState.h"
#include "SysColors.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kDoubleClickButton = 2830;
constexpr int kFirstSlotButton = 2819;
constexpr int kLastSlotButton = 2824;
constexpr int kPresetPickerStatus = 34;
constexpr UINT kSingleClickTimer = 501;
constexpr int kSingleClickDelayMs = 200;
constexpr WPARAM kLButtonDown = 513, kLButtonDblClk = 515, kRButtonDown = 516;

// The text of `lines` flowed again over as many lines by what fits in `room`, the last one ending
// in an ellipsis where the text still does not fit. A character is never split.
QStringList FlowLines(const QStringList& lines, const QFontMetrics& metrics, int room) {
    QString rest = lines.join(QString());
    QStringList flowed;
    while (flowed.size() + 1 < lines.size() && !rest.isEmpty()) {
        qsizetype fits = 0;
        for (qsizetype next = 1; next <= rest.size(); ++next) {
            if (next < rest.size() && rest[next].isLowSurrogate()) continue;
            if (metrics.horizontalAdvance(rest.left(next)) > room) break;
            fits = next;
        }
        if (fits == 0) fits = rest[0].isHighSurrogate() && rest.size() > 1 ? 2 : 1;
        flowed.append(rest.left(fits));
        rest.remove(0, fits);
    }
    if (!rest.isEmpty()) flowed.append(metrics.elidedText(rest, Qt::ElideRight, room));
    return flowed;
}

// The painter's font made smaller, where needed, until the widest line of caption fits the width
// with a small margin at each side. It never gets smaller than a readable 10 pixels (a capital W
// about 8 pixels high): a caption still too wide at that size flows again over its lines by what
// fits, and its last line is cut with an ellipsis where it must. Returns the caption to draw.
QString FitCaptionLines(QPainter& painter, const QString& caption, int width) {
    constexpr int kMargin = 3, kSmallest = 10;
    const int room = width - 2 * kMargin;
    QStringList lines = caption.split(u'\n');
    const auto widest = [&lines](const QFont& font) {
        const QFontMetrics metrics(font);
        int most = 0;
        for (const QString& line : lines)
            most = std::max(most, metrics.horizontalAdvance(line));
        return most;
    };
    QFont font = painter.font();
    int size = QFontInfo(font).pixelSize();
    while (widest(font) > room && size > kSmallest)
        font.setPixelSize(--size);
    painter.setFont(font);
    if (widest(font) > room) lines = FlowLines(lines, QFontMetrics(font), room);
    return lines.join(u'\n');
}

} // namespace

CBitButton::CBitButton(QWidget* parent) : CWnd<QAbstractButton>(parent) {
    setCursor(HandCursor());
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

void CBitButton::PreSubclassWindow() {
    const SkinStyle style = SubclassSkinButton(this);
    m_kind = style.kind;
    m_align = style.align;
    m_subclassed = true;
}

bool CBitButton::event(QEvent* event) {
    if (event->type() == QEvent::Polish && !m_subclassed) PreSubclassWindow();
    return CWnd<QAbstractButton>::event(event);
}

void CBitButton::SetBitmaps(UINT normal, UINT over, UINT down, UINT checkedNormal, UINT checkedOver,
                            UINT checkedDown) {
    m_looks[0].faces = {normal, over, down};
    m_looks[1].faces = {checkedNormal ? checkedNormal : normal, checkedOver ? checkedOver : over,
                        checkedDown ? checkedDown : down};
    RefreshFace();
}

void CBitButton::SetCheckedBitmaps(UINT id) {
    m_looks[1].faces = {id, id, id};
    RefreshFace();
}

void CBitButton::SetDisabledBitmaps(UINT unchecked, UINT checked) {
    m_disabledFaces = {unchecked, checked};
    RefreshFace();
}

void CBitButton::SetAltNormalBitmaps(UINT unchecked, UINT checked) {
    m_looks[0].altNormal = unchecked;
    m_looks[1].altNormal = checked;
}

void CBitButton::SetAltNormal(bool on) {
    if (m_altNormal == on) return;
    m_altNormal = on;
    RefreshFace();
}

void CBitButton::SetStateTextColors(QColor normal, QColor over, QColor down, QColor checkedNormal,
                                    QColor checkedOver, QColor checkedDown) {
    m_looks[0].colors = {normal, over, down};
    m_looks[1].colors = {checkedNormal, checkedOver, checkedDown};
}

void CBitButton::SetStateFonts(const QFont* normal, const QFont* over, const QFont* down,
                               const QFont* checkedNormal, const QFont* checkedOver,
                               const QFont* checkedDown) {
    m_looks[0].fonts = {normal, over, down};
    m_looks[1].fonts = {checkedNormal ? checkedNormal : normal, checkedOver ? checkedOver : over,
                        checkedDown ? checkedDown : down};
}

void CBitButton::SetCheck(int state) {
    m_check = state;
    if (state == 0) UpdatePartners(false);
    RefreshFace();
}

void CBitButton::SetHover(bool on) {
    m_hover = on;
    RefreshFace();
}

void CBitButton::SetPartners(CBitButton* first, CBitButton* second) {
    m_partners[0] = first;
    m_partners[1] = second;
}

void CBitButton::ShowWindow(int nCmdShow) {
    if (nCmdShow == 0) m_partners[0] = m_partners[1] = nullptr;
    setVisible(nCmdShow != 0);
}

void CBitButton::SetWrappedWhiteText(bool on, int value) {
    m_whiteCaption = on;
    m_whiteValue = value;
}

void CBitButton::UpdatePartners(bool value) {
    if (m_check != 0) return;
    for (CBitButton* partner : m_partners)
        if (partner) partner->SetHover(value);
}

int CBitButton::CurrentPointerState() const {
    if (!m_hover) return kNormal;
    return m_pressed ? kDown : kOver;
}

bool CBitButton::ShowsGreyedFace() const {
    return !isEnabled() && m_disabledFaces[m_check != 0 ? 1 : 0] == 0;
}

UINT CBitButton::CurrentFaceId() const {
    const StateLook& look = Look();
    if (!isEnabled() && !ShowsGreyedFace()) return m_disabledFaces[m_check != 0 ? 1 : 0];
    const int state = isEnabled() ? CurrentPointerState() : kNormal;
    if (state == kNormal && m_altNormal) return look.altNormal;
    return look.faces[state];
}

// The face is chosen and the button sized whenever the ids or the state change; painting only
// draws what was chosen.
void CBitButton::RefreshFace() {
    if (m_kind == kKindSkin) {
        const QSize faceSize = m_face.Choose(CurrentFaceId(), ShowsGreyedFace());
        if (faceSize.isValid() && size() != faceSize) resize(faceSize);
    }
    update();
}

void CBitButton::changeEvent(QEvent* event) {
    // A worded face is drawn in the current language: a language switch draws it anew.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LanguageChange)
        RefreshFace();
    CWnd<QAbstractButton>::changeEvent(event);
}

void CBitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_kind == kKindNone) return;
    if (m_kind == kKindDefault) {
        PaintDefaultButton(this, painter, m_check != 0);
        return;
    }
    PaintSkin(painter);
}

void CBitButton::PaintSkin(QPainter& painter) {
    if (const QImage& face = m_face.Image(); face.isNull())
        painter.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    else
        DrawFace(painter, rect(), face);
    PaintCaption(painter);
}

void CBitButton::PaintCaption(QPainter& painter) {
    const QString caption = text();
    QRect area = rect();
    if (!isEnabled()) {
        if (m_disabledFont) painter.setFont(*m_disabledFont);
        painter.setPen(m_disabledColor);
        if (m_bCenteredDisabledCaption) {
            DrawText(painter, caption, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return;
        }
        area.adjust(m_disabledIndent, 3, 0, 3);
        DrawText(painter, caption, area, m_disabledFormat | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    if (caption.isEmpty()) return;
    const StateLook& look = Look();
    const int state = CurrentPointerState();
    if (look.fonts[state]) painter.setFont(*look.fonts[state]);
    painter.setPen(look.colors[state]);
    if (!m_whiteCaption) {
        DrawText(painter, caption, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    painter.setPen(Qt::white);
    // A long name of a preset slot is drawn smaller, down to a readable size, rather than cut at
    // both edges.
    const QString fitted = FitCaptionLines(painter, caption, area.width());
    const UINT format = static_cast<UINT>(m_align) | DT_CENTER | DT_VCENTER;
    const int textHeight = DrawText(painter, fitted, area, format | DT_CALCRECT).height();
    area.setTop(area.top() + (area.height() - textHeight) / 2);
    DrawText(painter, fitted, area, format);
}

void CBitButton::EnterHover() {
    if (m_hover) return;
    m_hover = true;
    UpdatePartners(true);
    RefreshFace();
}

void CBitButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (rect().contains(point)) {
        EnterHover();
        TrackMouseEvent(1);
        if (m_moveNotice.Take(point))
            SendToParent(kMsgMouseMoveNotify, MouseKeyFlags(event), GetDlgCtrlID());
    } else if (m_hover) {
        // Dragged off while pressed: the button holds the pointer, so the leave comes from here.
        OnMouseLeave();
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event);
}

void CBitButton::OnMouseLeave() {
    m_hover = false;
    RefreshFace();
    UpdatePartners(false);
}

// What the button tells its parent of a mouse message before handling it.
void CBitButton::ClickMessages(UINT message) {
    const int id = GetDlgCtrlID();
    if (id == kDoubleClickButton) {
        if (message == WM_RBUTTONDOWN) PostToParent(kMsgClickNotify, kRButtonDown, 0);
        if (message == WM_LBUTTONDBLCLK) {
            PostToParent(kMsgClickNotify, kLButtonDblClk, 0);
            KillTimer(kSingleClickTimer);
        }
        if (message == WM_LBUTTONDOWN) {
            SetTimer(kSingleClickTimer, kSingleClickDelayMs);
            m_clickParent = GetParent();
        }
    }
    if (id >= kFirstSlotButton && id <= kLastSlotButton && message == WM_RBUTTONDOWN &&
        g_nStatus[kPresetPickerStatus].load() == 1)
        PostToParent(kMsgSlotRightClick, kRButtonDown, id);
}

// The single click of button 2830: one message once the double-click wait has passed.
void CBitButton::OnTimer(UINT id) {
    if (id != kSingleClickTimer) return;
    KillTimer(kSingleClickTimer);
    PostMessage(m_clickParent, kMsgClickNotify, kLButtonDown, 0);
}

void CBitButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) ClickMessages(WM_RBUTTONDOWN);
    if (event->button() == Qt::LeftButton) {
        ClickMessages(WM_LBUTTONDOWN);
        m_pressed = true;
        RefreshFace();
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

void CBitButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The toolkit has already delivered this click's press; only the double click is news.
    if (event->button() == Qt::LeftButton) ClickMessages(WM_LBUTTONDBLCLK);
    event->accept();
}

void CBitButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        RefreshFace();
    }
    CWnd<QAbstractButton>::mouseReleaseEvent(event);
}
