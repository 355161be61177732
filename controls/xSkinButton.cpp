/*
 * Draws and drives the skinned button. At its first Polish the button takes its kind from its
 * style and becomes owner-draw. SetSkin loads the six bitmaps, clamps the draw mode and, when a
 * mask is given, cuts the window to the mask's region. paintEvent draws the disabled face itself
 * or goes through PaintFace, then draws the caption. The mouse and key handlers keep the hover,
 * tracking and check state, and a radio that becomes checked posts an uncheck message across its
 * group.
 */
#include "xSkinButton.h"

#include "DrawTextFlags.h"
#include "FontRequest.h"
#include "HandCursor.h"
#include "SysColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr UINT kRepeatTimer = 6;
constexpr int kRepeatMs = 200;

// The kinds of this button: push button, check box, radio button.
constexpr int kCheckBox = kKindDefault;
constexpr int kRadio = kKindNone;

QImage LoadSkin(UINT id) {
    return LoadBitmapFace(id);
}

// The raised or sunken 3-D edge of a button.
void DrawEdge(QPainter& painter, const QRect& rect, bool sunken) {
    // Raised, the outer ring is light on the top and left and dark on the bottom and right, with a
    // shadow line inside the bottom and right. Sunken swaps the light and dark colours and moves
    // the shadow to the top and left.
    const QColor light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const QColor dark = GetSysColor(COLOR_3DDKSHADOW);
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(sunken ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(shadow);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (sunken) {
        painter.drawLine(inner.topLeft(), inner.topRight());
        painter.drawLine(inner.topLeft(), inner.bottomLeft());
    } else {
        painter.drawLine(inner.bottomLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomRight());
    }
}

} // namespace

CxSkinButton::CxSkinButton(QWidget* parent)
    : CWnd<QAbstractButton>(parent), m_font(FontFromRequest({QStringLiteral("Arial"), 18, 500})) {
    setCursor(HandCursor());
    // The button is not checkable: the check and radio kinds keep their state in m_checked, which
    // changes through SetCheck, ResetCheck and OnMessage.
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
    // The button keeps the "pushed" look itself: down only while the pointer is over it.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void CxSkinButton::PreSubclassWindow() {
    m_kind = ButtonKindFromStyle(GetStyle());
    ModifyStyle(0, BS_OWNERDRAW);
    m_subclassed = true;
}

bool CxSkinButton::event(QEvent* event) {
    // Polish arrives before the first show. m_subclassed keeps the style conversion to one run,
    // even when PreSubclassWindow has already been called directly.
    if (event->type() == QEvent::Polish && !m_subclassed) PreSubclassWindow();
    return CWnd<QAbstractButton>::event(event);
}

void CxSkinButton::SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus,
                           UINT mask, int drawMode, int border, int focusMargin) {
    m_skins[kSkinNormal] = LoadSkin(normal);
    m_skins[kSkinPressed] = LoadSkin(pressed);
    m_skins[kSkinHover] = LoadSkin(hover);
    m_skins[kSkinDisabled] = disabled ? LoadSkin(disabled) : m_skins[kSkinNormal];
    m_skins[kSkinFocus] = LoadSkin(focus);
    m_skins[kSkinMask] = LoadSkin(mask);
    // A draw mode below 0 becomes 0 and one above 1 becomes 2: -3 gives 0, 1 stays 1 and 7 gives
    // 2.
    m_drawMode = drawMode < 0 ? 0 : (drawMode > 1 ? 2 : drawMode);
    m_border = border;
    m_focusMargin = std::max(focusMargin, 0);
    if (!m_skins[kSkinMask].isNull()) {
        // White pixels of the mask lie outside the button. The rest becomes the mask region, which
        // clips both the painting and where clicks land.
        m_region = MakeRegionFromMask(m_skins[kSkinMask], Qt::white);
        m_hasRegion = true;
        // An empty region leaves nothing of the window to see or to click.
        setMask(m_region.isEmpty() ? QRegion(-1, -1, 1, 1) : m_region);
        if (m_drawMode == 0) resize(m_skins[kSkinMask].size());
    }
    if (QWidget* parent = parentWidget()) parent->update();
    update();
}

QColor CxSkinButton::SetTextColor(QColor color) {
    const QColor previous = m_textColor;
    m_textColor = color;
    return previous;
}

void CxSkinButton::SetToolTipText(const QString& text) {
    setToolTip(text);
}

void CxSkinButton::SetToolTipColors(QColor text, QColor background) {
    // Colours are stored only when a tooltip text already exists, so calling this before
    // SetToolTipText does nothing.
    if (toolTip().isEmpty()) return;
    m_tipText = text;
    m_tipBackground = background;
}

void CxSkinButton::SetAutoRepeat(int value) {
    m_autoRepeat = true;
    m_repeatValue = value;
}

void CxSkinButton::ResetCheck() {
    m_checked = false;
    m_tracking = false;
    update();
}

void CxSkinButton::CancelTracking() {
    // The grab is released only when this button holds it, and setDown(false) drops the pushed
    // look, so the next paint shows the normal face.
    if (QWidget::mouseGrabber() == this) releaseMouse();
    m_tracking = false;
    setDown(false);
    update();
}

QRegion CxSkinButton::MakeRegionFromMask(const QImage& mask, QColor transparent) {
    if (mask.isNull()) return {};
    const QRgb clear = transparent.rgb();
    QRegion region;
    // Rows are scanned from the bottom up, and each run of non-transparent pixels adds a rectangle
    // one pixel high. Alpha is set to opaque before each comparison. For example, the row white,
    // black, black, white, black at y = 3 adds (1,3,2,1) and (4,3,1,1).
    for (int y = mask.height() - 1; y >= 0; --y) {
        int x = 0;
        while (x < mask.width()) {
            if ((mask.pixel(x, y) | 0xFF000000u) == clear) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && (mask.pixel(x, y) | 0xFF000000u) != clear)
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void CxSkinButton::SetCheck(int check) {
    // Any non-zero value checks the button. Only a radio that becomes checked clears its group,
    // and unchecking leaves its siblings alone.
    m_checked = check != 0 && m_kind != kKindSkin;
    if (m_checked && m_kind == kRadio) UncheckGroupSiblings();
    update();
}

// The other buttons of the dialog group: from the nearest WS_GROUP sibling at or before this one
// to the next WS_GROUP sibling.
void CxSkinButton::UncheckGroupSiblings() {
    // The walk goes back to the nearest WS_GROUP sibling, or to the first child, then forward to
    // the next WS_GROUP sibling, posting to each sibling but this one. For example, with A
    // (group), B, C (this button), D and E (group), it posts to A, B and D.
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const qsizetype self = siblings.indexOf(this);
    qsizetype first = self;
    while (first > 0 && !(::GetStyle(siblings[first]) & WS_GROUP))
        --first;
    for (qsizetype i = first; i < siblings.size(); ++i) {
        if (i > first && (::GetStyle(siblings[i]) & WS_GROUP)) break;
        if (i != self) PostMessage(siblings[i], kMsgUncheckSibling, 0, 0);
    }
}

LRESULT CxSkinButton::OnMessage(UINT msg, WPARAM, LPARAM) {
    if (msg == kMsgUncheckSibling && m_checked) {
        m_checked = false;
        update();
    }
    return 0;
}

void CxSkinButton::DrawBitmap(QPainter& painter, const QImage& skin, const QRect& rect) const {
    if (skin.isNull()) return;
    // Tiling starts at the top-left corner and is clipped to the rectangle. For example, a 10-wide
    // skin in a 25-wide button is drawn at x 0, 10 and 20, and only 5 columns of the last copy
    // show.
    if (m_drawMode == 2) {
        painter.save();
        painter.setClipRect(rect);
        for (int y = rect.top(); y <= rect.bottom(); y += skin.height())
            for (int x = rect.left(); x <= rect.right(); x += skin.width())
                painter.drawImage(QPoint(x, y), skin);
        painter.restore();
        return;
    }
    // With a mask the window region already cuts the outline.
    if (m_drawMode == 1)
        DrawFace(painter, rect, skin);
    else
        painter.drawImage(rect.topLeft(), skin);
}

void CxSkinButton::PaintFace(QPainter& painter, QRect& textRect) {
    const QRect item = rect();
    // Selection comes from a mouse press or a set check, and it moves the caption one pixel right
    // and down. Hover wins over focus. With no usable skin the face is filled with the button
    // colour.
    const bool selected = isDown() || m_checked;
    const QImage* skin = nullptr;
    if (selected) {
        skin = &m_skins[kSkinPressed];
        textRect.translate(1, 1);
    } else if (!m_skins[kSkinNormal].isNull()) {
        skin = &m_skins[kSkinNormal];
        if (m_hover && !m_skins[kSkinHover].isNull())
            skin = &m_skins[kSkinHover];
        else if (hasFocus() && !m_skins[kSkinFocus].isNull())
            skin = &m_skins[kSkinFocus];
    }
    if (skin && !skin->isNull())
        DrawBitmap(painter, *skin, item);
    else
        painter.fillRect(item, GetSysColor(COLOR_BTNFACE));
    if (m_border) DrawEdge(painter, item, selected);
    if (hasFocus() && m_focusMargin > 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = item.adjusted(m_focusMargin, m_focusMargin, -m_focusMargin, -m_focusMargin);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CxSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString caption = text();
    // The caption stays focus margin + 2 pixels clear of each side: a margin of 3 in an 80-pixel
    // button leaves 70 pixels.
    const int inset = m_focusMargin + 2;
    QRect textRect = rect().adjusted(inset, 0, -inset, 0);
    painter.setFont(m_font);
    if (!isEnabled()) {
        if (!m_skins[kSkinDisabled].isNull())
            DrawBitmap(painter, m_skins[kSkinDisabled], rect());
        else
            painter.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
        if (m_border) DrawEdge(painter, rect(), false);
        if (m_checked) textRect.translate(1, 1);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        // The caption is drawn in the highlight colour, then in grey one pixel up and to the left,
        // which embosses it.
        painter.setPen(GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(painter, caption, textRect, format);
        painter.setPen(GetSysColor(COLOR_GRAYTEXT));
        DrawText(painter, caption, textRect.translated(-1, -1), format);
        return;
    }
    PaintFace(painter, textRect);
    painter.setPen(m_hover || m_tracking ? m_hoverTextColor : m_textColor);
    DrawText(painter, caption, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press drops hover and cancels leave tracking. mouseMoveEvent sets hover again only
        // after the release ends tracking.
        if (m_hover) {
            CancelMouseTracking();
            m_hover = false;
        }
        m_tracking = true;
        if (m_autoRepeat) SetTimer(kRepeatTimer, kRepeatMs);
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking && !m_hover && rect().contains(event->position().toPoint())) {
        TrackMouseEvent(-1);
        m_hover = true;
        update();
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event); // while tracking: down only over the button
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A radio checks itself only when the release lands on the button. Check boxes toggle only
        // through the space key or SetCheck.
        if (m_kind == kRadio && hitButton(event->position().toPoint())) SetCheck(1);
        m_tracking = false;
        if (m_autoRepeat) KillTimer(kRepeatTimer);
        update();
    }
    CWnd<QAbstractButton>::mouseReleaseEvent(event);
}

void CxSkinButton::OnMouseLeave() {
    m_hover = false;
    update();
}

void CxSkinButton::focusOutEvent(QFocusEvent* event) {
    m_tracking = false;
    CWnd<QAbstractButton>::focusOutEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeated space presses are ignored, so holding the key toggles a check box only once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (m_kind == kCheckBox) SetCheck(m_checked ? 0 : 1);
        if (m_kind == kRadio) SetCheck(1);
    }
    CWnd<QAbstractButton>::keyPressEvent(event);
}

void CxSkinButton::OnTimer(UINT id) {
    if (id == kRepeatTimer) PostToParent(kMsgSkinRepeat, GetDlgCtrlID(), m_repeatValue);
}
