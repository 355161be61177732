/*
 * Unless the target is a printer or the rectangle is empty, the constructor opens a painter on a
 * pixmap of the rectangle's size, shifted to target coordinates. The destructor ends that painter
 * and draws the pixmap at the rectangle's corner.
 */
#include "MyMemDC.h"

#include <QPaintDevice>

namespace {

bool IsPrinting(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device != nullptr && device->devType() == QInternal::Printer;
}

} // namespace

CMyMemDC::CMyMemDC(QPainter& target, const QRect& rect)
    : m_target(target), m_rect(rect), m_bMemDC(!IsPrinting(target)) {
    if (!m_bMemDC || m_rect.isEmpty()) {
        m_bMemDC = false;
        return;
    }
    m_bitmap = QPixmap(m_rect.size());
    m_memory.emplace(&m_bitmap);
    m_memory->setFont(target.font());
    m_memory->translate(-m_rect.topLeft());
}

CMyMemDC::~CMyMemDC() {
    if (!m_bMemDC) return;
    m_memory->end();
    m_target.drawPixmap(m_rect.topLeft(), m_bitmap);
}
