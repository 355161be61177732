// The response graph's interactive side: finding the element under the pointer, dragging band,
// bandwidth and crossover handles, the cursors and the notifications to the host.

#include "CFStatic.h"

#include "AfxMessageBox.h"
#include "KTVEQ.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace {

constexpr int kMusicScanCount = 15; // the music input plot offers its first 15 bands only

bool IsCrossover(const CFilter& f) {
    return f.GetType() == kFilterHighPass || f.GetType() == kFilterLowPass;
}

bool Tracks(int mode) {
    return mode >= kGraphEffect && mode <= kGraphOutput;
}

} // namespace

// --- Tracking ------------------------------------------------------------------------------------

void CFStatic::TrackMouse(QPoint point) {
    CFilter* e = m_pCurFilter;
    if (e && (IsCrossover(*e) ? TrackCrossover(*e, point) : TrackBand(*e, point))) return;
    ScanHandles(point);
}

bool CFStatic::TrackBand(CFilter& e, QPoint point) {
    if (e.m_rcHandle.contains(point)) {
        e.m_bHoverHandle = 1;
        e.m_bHoverBwLeft = e.m_bHoverBwRight = 0;
        if (e.m_bDragHandle && e.DragBandHandle(point)) {
            m_bChanged = 1;
            Repaint();
        }
        m_bHot = 1;
        return true;
    }
    if (e.m_bDragHandle) {
        if (e.DragBandHandle(point)) m_bChanged = 1;
        Repaint();
        m_bHot = 0;
        return true;
    }
    if (e.GetFixedFreq()) return false; // its bandwidth handles are not active
    const auto dragBandwidth = [&] {
        e.DragBandwidth(point);
        m_bChanged = 1;
        Repaint();
    };
    struct Zone {
        const QRect& rect;
        int& hover;
        int& drag;
        int& otherHover;
        int& otherDrag;
    };
    const std::array<Zone, 2> zones{{
        {e.m_rcBwLeft, e.m_bHoverBwLeft, e.m_bDragBwLeft, e.m_bHoverBwRight, e.m_bDragBwRight},
        {e.m_rcBwRight, e.m_bHoverBwRight, e.m_bDragBwRight, e.m_bHoverBwLeft, e.m_bDragBwLeft},
    }};
    for (const Zone& zone : zones) {
        const bool inside = zone.rect.contains(point);
        if (!inside && zone.drag) {
            dragBandwidth();
            m_bHot = 0;
            return true;
        }
        if (inside) {
            e.m_bHoverHandle = 0;
            zone.hover = 1;
            zone.otherHover = 0;
            zone.otherDrag = 0;
            if (zone.drag) dragBandwidth();
            m_bHot = 1;
            return true;
        }
    }
    return false;
}

bool CFStatic::TrackCrossover(CFilter& e, QPoint point) {
    const bool inside = e.m_rcHandle.contains(point);
    if (!inside && !e.m_bDragHandle) {
        // Left: another handle under the pointer may take over at once. The description stays
        // drawn until the next repaint.
        e.m_bHoverHandle = 0;
        m_pCurFilter = nullptr;
        m_bHot = 0;
        return false;
    }
    e.m_bHoverHandle = 1;
    const bool highPass = e.GetType() == kFilterHighPass;
    if (m_nMode == kGraphMusic)
        m_nNotifyIndex = highPass ? 31 : 32;
    else if (m_nMode == kGraphEffect || m_nMode == kGraphMic)
        m_nNotifyIndex = highPass ? 9 : 10;
    if (e.m_bDragHandle) {
        const CFilter* partner = highPass ? m_pEQ->GetLowPass() : m_pEQ->GetHighPass();
        if (e.DragCrossoverHandle(point, partner ? partner->GetFreq() : 0)) {
            m_bChanged = 1;
            Repaint();
        } else if (!inside) {
            Repaint();
        }
    }
    m_bHot = 1;
    return true;
}

int CFStatic::ScanCount() const {
    if (!m_pEQ) return 0;
    return m_nMode == kGraphMusic ? std::min(kMusicScanCount, m_pEQ->GetSize()) : m_pEQ->GetSize();
}

void CFStatic::ScanHandles(QPoint point) {
    for (int i = 0, n = ScanCount(); i < n; ++i) {
        CFilter* f = m_pEQ->GetAt(i);
        if (!f || !f->m_rcHandle.contains(point)) continue;
        m_pCurFilter = f;
        f->m_bHoverHandle = 1;
        m_nNotifyIndex = i;
        Repaint();
        m_bHot = 1;
        return;
    }
    m_bHot = 0;
}

void CFStatic::BeginDrag(QPoint point) {
    // The press picks what lies under it: the moves before it may have been too few to pick it (a
    // quick approach), or may have left the state of an earlier drag.
    TrackMouse(point);
    CFilter* e = m_pCurFilter;
    if (!m_bHot || !e) return;
    if (e->m_bHoverHandle) {
        e->m_bDragHandle = 1;
        e->StoreHandleDragOffset(point);
        return;
    }
    if (e->GetType() != kFilterPeaking) return; // shelves and crossovers have no bandwidth drag
    if (e->m_bHoverBwLeft)
        e->m_bDragBwLeft = 1;
    else if (e->m_bHoverBwRight)
        e->m_bDragBwRight = 1;
}

void CFStatic::EndDrag() {
    CFilter* e = m_pCurFilter;
    if (!e) return;
    if (e->m_bHoverHandle) {
        e->m_bDragHandle = e->m_bHoverHandle = 0;
        e->m_bDragBwLeft = e->m_bHoverBwLeft = 0;
        e->m_bDragBwRight = e->m_bHoverBwRight = 0;
        m_bHot = 0;
        return;
    }
    if (e->m_bHoverBwLeft) {
        e->m_bHoverBwLeft = e->m_bDragBwLeft = 0;
        m_bHot = 0;
    }
    if (e->m_bHoverBwRight) {
        e->m_bHoverBwRight = e->m_bDragBwRight = 0;
        m_bHot = 0;
    }
}

Qt::CursorShape CFStatic::CursorShape() const {
    const CFilter* e = m_pCurFilter;
    if (e && m_bHot) {
        if (e->m_bHoverBwLeft || e->m_bHoverBwRight || IsCrossover(*e)) return Qt::SizeHorCursor;
        if (e->GetFixedFreq()) return Qt::SizeVerCursor;
    }
    return m_bHot ? Qt::SizeAllCursor : Qt::ArrowCursor;
}

void CFStatic::UpdateCursor() {
    const Qt::CursorShape shape = CursorShape();
    if (cursor().shape() != shape) setCursor(shape);
}

// --- Notifications -------------------------------------------------------------------------------

void CFStatic::OnTimer(UINT id) {
    if (id == kGraphNotifyTimer) Notify();
}

void CFStatic::Notify() {
    if (!m_pNotifyWnd) return;
    // A question is open (the host may have asked it from its handler of this very message):
    // hold the notification until it is answered instead of asking again inside its loop.
    if (OpenMessageBoxCount() > 0) return;
    if (m_bChanged) {
        m_bChanged = 0;
    } else if (!m_bReleased) {
        return;
    }
    PostMessage(m_pNotifyWnd, kMsgGraphNotify, WPARAM(m_nNotifyIndex), LPARAM(m_nChannelCode));
}

// --- Events --------------------------------------------------------------------------------------

void CFStatic::mouseMoveEvent(QMouseEvent* event) {
    if (Tracks(m_nMode)) TrackMouse(event->position().toPoint());
    UpdateCursor();
    QWidget::mouseMoveEvent(event);
}

void CFStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (Tracks(m_nMode)) BeginDrag(event->position().toPoint());
        m_bReleased = 0;
        UpdateCursor();
    }
    QWidget::mousePressEvent(event);
    // The graph keeps its presses: handed on to the parents, a press would start a drag of the
    // whole main window under the handle being dragged.
    event->accept();
}

void CFStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bReleased = 1;
        if (Tracks(m_nMode)) EndDrag();
        UpdateCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

void CFStatic::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_pNotifyWnd) PostMessage(m_pNotifyWnd, kMsgGraphFocusLost, 0, 0);
}
