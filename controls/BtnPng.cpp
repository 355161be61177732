/*
 * Implements a button drawn from PNG images loaded into fourteen face slots. At the first styled
 * paint, each face is composed over a snapshot of the parent's own background, and CurrentFace
 * then picks one from the check, hover, pressed, enabled and language state. Hover changes are
 * mirrored to up to two partner buttons while this button is unchecked. A click is reported to the
 * parent as a BN_CLICKED notification.
 */
#include "BtnPng.h"

#include "HandCursor.h"
#include "LinkState.h"
#include "ResourceRegistry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QImage RotateFlip(const QImage& image, int value) {
    QImage result = image;
    // Only the low three bits are read. Example: 5 rotates by 90 degrees and then mirrors
    // horizontally, while 8 leaves the image unchanged.
    const int quarterTurns = value & 3;
    if (quarterTurns) result = result.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (value & 4) result = result.mirrored(true, false);
    return result;
}

} // namespace

CBtnPng::CBtnPng(QWidget* parent) : CWnd<QAbstractButton>(parent) {
    setCursor(HandCursor());
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

void CBtnPng::PreSubclassWindow() {
    m_kind = SubclassSkinButton(this).kind;
    ModifyStyle(0, BS_OWNERDRAW);
    m_subclassed = true;
}

bool CBtnPng::event(QEvent* event) {
    // Polish arrives before the first show, so styling happens even when PreSubclassWindow was not
    // called explicitly. m_subclassed keeps it from running twice.
    if (event->type() == QEvent::Polish && !m_subclassed) PreSubclassWindow();
    return CWnd<QAbstractButton>::event(event);
}

void CBtnPng::LoadImages(int first, std::initializer_list<UINT> ids) {
    int face = first;
    for (UINT id : ids) {
        QImage image;
        // Slots are filled consecutively from first. A failed load stores a null image, which
        // replaces any earlier image in that slot.
        m_images[face++] = LoadImageFromResource(id, u"PNG", image) ? image : QImage();
    }
}

// A face that failed to load gives no size: the button keeps the one it has.
void CBtnPng::TakeSize(int face) {
    if (m_images[face].isNull()) return;
    m_faceSize = m_images[face].size();
    resize(m_faceSize);
    raise();
}

void CBtnPng::LoadStdImage(UINT normal, UINT hover, UINT pressed) {
    LoadImages(kNormal, {normal, hover, pressed});
    TakeSize(kNormal);
}

void CBtnPng::LoadAltImage(UINT checkedNormal, UINT checkedHover, UINT checkedPressed) {
    LoadImages(kCheckedNormal, {checkedNormal, checkedHover, checkedPressed});
}

void CBtnPng::LoadSixImages(UINT normal, UINT hover, UINT pressed, UINT checkedNormal,
                            UINT checkedHover, UINT checkedPressed) {
    LoadImages(kZhNormal, {normal, hover, pressed, checkedNormal, checkedHover, checkedPressed});
    m_sixImages = true;
}

void CBtnPng::LoadDisabledImages(UINT unchecked, UINT checked) {
    LoadImages(kDisabled, {unchecked, checked});
    TakeSize(kDisabled);
}

void CBtnPng::SetCheck(int state) {
    if (state == m_check) return;
    m_check = state;
    // UpdatePartners acts only once m_check is 0. Unchecking therefore clears the partners' hover,
    // while checking leaves them unchanged.
    UpdatePartners(state != 0);
    update();
}

void CBtnPng::SetHover(bool on) {
    m_hover = on;
    update();
}

void CBtnPng::SetPartners(CBtnPng* first, CBtnPng* second) {
    m_partners[0] = first;
    m_partners[1] = second;
}

void CBtnPng::ShowWindow(int nCmdShow) {
    // Hiding drops both partners for good, and a later show does not restore them.
    if (nCmdShow == 0) m_partners[0] = m_partners[1] = nullptr;
    update();
    setVisible(nCmdShow != 0);
}

void CBtnPng::UpdatePartners(bool value) {
    if (m_check != 0) return;
    for (CBtnPng* partner : m_partners)
        if (partner) partner->SetHover(value);
}

// What the parent shows behind the button: its own painting, without its children.
QImage CBtnPng::Snapshot() const {
    // The size is at least 1x1 so the image is valid before any size is known.
    // DrawWindowBackground without DrawChildren paints only the parent's own background, so
    // neither this button nor its siblings appear in the snapshot.
    QImage snapshot(m_faceSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(Qt::transparent);
    if (QWidget* parent = parentWidget())
        parent->render(&snapshot, QPoint(), QRegion(QRect(pos(), m_faceSize)),
                       QWidget::DrawWindowBackground);
    return snapshot;
}

// Composes each face once: the snapshot with the face's image over it. A face without an image
// takes the face composed before it.
void CBtnPng::ComposeFaces() {
    // This flag is never cleared in this file. Faces are built once, at the first styled paint.
    m_composed = true;
    if (m_faceSize.isEmpty()) m_faceSize = size(); // no image gave a size: keep the button's
    const QImage background = Snapshot();
    QImage current = background;
    // Without the Chinese set, composition stops at kZhNormal, so only the first eight faces are
    // built.
    const int count = m_sixImages ? kFaceCount : kZhNormal;
    for (int face = 0; face < count; ++face) {
        if (!m_images[face].isNull()) {
            current = background;
            QPainter painter(&current);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(), m_faceSize),
                              RotateFlip(m_images[face], m_rotateFlip));
        }
        // A missing image reuses the previous composed face. For example, with no pressed image
        // the pressed face shows the hover face. A first face without an image shows the bare
        // background.
        m_faces[face] = current;
    }
}

CBtnPng::Face CBtnPng::CurrentFace() const {
    if (!isEnabled()) return m_check ? kDisabledChecked : kDisabled;
    const int base = m_sixImages && g_nLanguage.load() == 1 ? kZhNormal : kNormal;
    const int checked = m_check ? kCheckedNormal - kNormal : 0;
    // Pressed without hover counts as normal. Example: six images, language 1, checked, hovered
    // and pressed gives 8 + 3 + 2 = 13, which is kZhCheckedPressed.
    const int pointer = !m_hover ? 0 : (m_pressed ? 2 : 1);
    return static_cast<Face>(base + checked + pointer);
}

void CBtnPng::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_kind == kKindNone) return;
    if (m_kind == kKindDefault) {
        PaintDefaultButton(this, painter, m_check != 0);
        return;
    }
    if (!m_composed) ComposeFaces();
    painter.drawImage(QPoint(), m_faces[CurrentFace()]);
}

void CBtnPng::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        // While the button is pressed, move events keep arriving outside it, so leaving is
        // detected here.
        if (m_hover) OnMouseLeave(); // dragged off while pressed
    } else {
        TrackMouseEvent(1);
        if (m_moveNotice.Take(point))
            SendToParent(kMsgMouseMoveNotify, MouseKeyFlags(event), GetDlgCtrlID());
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event);
}

void CBtnPng::OnMouseHover(const QPoint&) {
    // Repainting and partner updates happen only on the change from not hovered to hovered, not on
    // every hover event.
    if (!m_hover) {
        update();
        UpdatePartners(true);
    }
    m_hover = true;
}

void CBtnPng::OnMouseLeave() {
    m_hover = false;
    update();
    UpdatePartners(false);
}

void CBtnPng::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

void CBtnPng::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressed = false;
    CWnd<QAbstractButton>::mouseReleaseEvent(event);
}
