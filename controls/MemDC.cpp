/*
 * Buffers drawing for CMemDC. The constructor picks the area and starts a pixmap of that size,
 * either copied from the target's pixels or filled. It then opens its own painter on that pixmap,
 * shifted by the area's corner so callers keep target coordinates. CopyBack, run at the latest by
 * the destructor, ends that painter and paints the pixmap back at the area's top-left.
 */
#include "MemDC.h"

#include <QImage>
#include <QPaintDevice>
#include <QWidget>
#include <cassert>

namespace {
QRect TargetArea(QPainter* target) {
    // With a clip set, the clip's bounding box is rounded out to whole pixels; otherwise the whole
    // device is used.
    if (target->hasClipping()) return target->clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target->device();
    return QRect(0, 0, device->width(), device->height());
}

// The pixels of the target under rect, where they can be read back.
bool CopyOfTarget(QPainter* target, const QRect& rect, QPixmap& out) {
    QPaintDevice* device = target->device();
    if (device->devType() == QInternal::Image) {
        out = QPixmap::fromImage(static_cast<QImage*>(device)->copy(rect));
        return true;
    }
    if (device->devType() == QInternal::Pixmap) {
        out = static_cast<QPixmap*>(device)->copy(rect);
        return true;
    }
    return false;
}
} // namespace

CMemDC::CMemDC(QPainter* target, const QRect* rect, bool copyFirst) : m_target(target) {
    assert(target);
    m_rect = rect ? *rect : TargetArea(target);
    if (target->device()->devType() == QInternal::Printer || m_rect.isEmpty()) return;
    m_memory = true;
    // When the target is neither an image nor a pixmap, no copy can be made, so even with
    // copyFirst set a fresh filled pixmap is used.
    if (!(copyFirst && CopyOfTarget(target, m_rect, m_pixmap))) {
        m_pixmap = QPixmap(m_rect.size());
        // A window's own background shows through a copied start; else the target's background.
        m_pixmap.fill(copyFirst ? QColor(Qt::transparent) : target->background().color());
    }
    m_painter.begin(&m_pixmap);
    m_painter.setFont(target->font());
    m_painter.setRenderHints(target->renderHints());
    m_painter.translate(-m_rect.topLeft());
}

CMemDC::~CMemDC() {
    CopyBack();
}

void CMemDC::CopyBack() {
    if (!m_memory || m_copied) return;
    // The flag is set before anything else, so a second call, or the destructor after an explicit
    // CopyBack, draws nothing twice.
    m_copied = true;
    m_painter.end();
    m_target->drawPixmap(m_rect.topLeft(), m_pixmap);
}
