/*
 * Runs the grid under Qt while keeping Windows conventions: Windows messages go to handlers, SB_
 * codes drive scrolling and virtual keys drive navigation. paintEvent gives OnDraw a painter,
 * through CMemDC when double buffering. OnDraw erases the background, draws four blocks of cells
 * and then the grid lines. Scroll positions are pixel values held in the Qt bars, whose ranges
 * ResetScrollBars sets; ScrollFromBar turns slider actions into SB_ codes for ScrollAlong. Keys
 * pass from keyPressEvent to OnKeyDown for moving, selecting and clipboard shortcuts, and to
 * OnChar for editing, while m_keyModifiers holds the event's modifiers.
 */
#include "GridCtrl.h"

#include "MemDC.h"
#include "SysColors.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>

// The grid's painting, scroll bars, keyboard, clipboard, cursor, timer and message dispatch.

namespace {

// A rectangle given as Windows gives it: right and bottom are the first pixels outside.
QRect WinRect(int left, int top, int right, int bottom) {
    // WinRect(0, 0, 10, 5) covers x 0..9 and y 0..4. A right edge equal to the left edge gives an
    // empty rectangle.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

QRect CGridCtrl::GetClientRect() const {
    // The viewport's size at the origin; every grid pixel coordinate is a viewport coordinate.
    return QRect(0, 0, viewport()->width(), viewport()->height());
}

// --- Messages ---------------------------------------------------------------------------------

LRESULT CGridCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Routes Windows messages to their handlers. Every message returns 0 except an end-of-edit
    // WM_NOTIFY, which returns the handler's result, and WM_MOUSEWHEEL, which returns 1 when
    // handled.
    switch (msg) {
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam));
        return 0;
    case WM_NOTIFY: {
        // lParam points at a notification header. It is read further as GridDispInfo only for an
        // end-of-label-edit from the in-place control.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == LVN_ENDLABELEDIT && hdr->idFrom == IDC_INPLACE_CONTROL)
            return OnEndInPlaceEdit(reinterpret_cast<const GridDispInfo*>(lParam));
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_EDIT_COPY:
            OnEditCopy();
            break;
        case ID_EDIT_CUT:
            OnEditCut();
            break;
        case ID_EDIT_PASTE:
            OnEditPaste();
            break;
        case ID_EDIT_SELECT_ALL:
            OnEditSelectAll();
            break;
        default:
            break;
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The high word of wParam is the wheel delta; casting it through short keeps backward
        // turns negative.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), {}) ? 1 : 0;
    default:
        return 0;
    }
}

// --- Painting ---------------------------------------------------------------------------------

void CGridCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // With double buffering, CMemDC supplies a painter for the clip area and OnDraw draws into
    // that painter.
    if (m_doubleBuffer) {
        CMemDC memDC(&painter, &clip);
        memDC->setClipRect(clip);
        OnDraw(memDC.Painter());
    } else {
        painter.setClipRect(clip);
        OnDraw(&painter);
    }
}

void CGridCtrl::OnDraw(QPainter* pDC) {
    // A painter without clipping is treated as covering the whole client area.
    const QRect clip =
        pDC->hasClipping() ? pDC->clipBoundingRect().toAlignedRect() : GetClientRect();
    if (clip.isEmpty()) return;
    EraseBkgnd(pDC);

    const int fixedRowHeight = GetFixedRowHeight();
    const int fixedColWidth = GetFixedColumnWidth();
    const GridCellId topLeft = GetTopleftNonFixedCell();
    QRect visRect;
    const GridCellRange visible = GetVisibleNonFixedCellRange(&visRect);

    // One pass over a block of cells laid out from (x0, y0), skipping what lies outside the clip.
    const auto drawBlock = [&](int row0, int row1, int col0, int col1, int x0, int y0, bool fixed) {
        int top = y0;
        for (int row = row0; row <= row1; ++row) {
            const int bottom = top + GetRowHeight(row) - 1;
            // Rows are consecutive, so once a row starts below the clip all later ones do too.
            // Rows that end above the clip are skipped but still advance top.
            if (top > clip.bottom()) break;
            if (bottom >= clip.top()) {
                int left = x0;
                for (int col = col0; col <= col1; ++col) {
                    const int right = left + GetColumnWidth(col) - 1;
                    if (left > clip.right()) break;
                    if (right >= clip.left()) {
                        const QRect rect(QPoint(left, top), QPoint(right, bottom));
                        if (fixed)
                            DrawFixedCell(pDC, row, col, rect, false);
                        else
                            DrawCell(pDC, row, col, rect, false);
                    }
                    left = right + 1;
                }
            }
            top = bottom + 1;
        }
    };
    // Draws the corner of fixed rows over fixed columns first. Then come the fixed columns of the
    // visible rows, then the fixed rows of the visible columns, and the scrolled body last, each
    // placed after the fixed bands.
    drawBlock(0, m_fixedRowCount - 1, 0, m_fixedColCount - 1, 0, 0, true);
    drawBlock(topLeft.row, visible.GetMaxRow(), 0, m_fixedColCount - 1, 0, fixedRowHeight, true);
    drawBlock(0, m_fixedRowCount - 1, topLeft.col, visible.GetMaxCol(), fixedColWidth, 0, true);
    drawBlock(topLeft.row, visible.GetMaxRow(), topLeft.col, visible.GetMaxCol(), fixedColWidth,
              fixedRowHeight, false);

    pDC->save();
    pDC->setPen(QPen(m_gridColour, 0));
    // Grid lines sit on each body cell's last pixel column or row. They run from the fixed band to
    // the edge of the cells shown in visRect, and not over the empty background beyond.
    if (m_gridLines == GridLinesVert || m_gridLines == GridLinesBoth) {
        int x = fixedColWidth;
        for (int col = topLeft.col; col <= visible.GetMaxCol(); ++col) {
            x += GetColumnWidth(col);
            pDC->drawLine(x - 1, fixedRowHeight, x - 1, visRect.height() - 1);
        }
    }
    if (m_gridLines == GridLinesHorz || m_gridLines == GridLinesBoth) {
        int y = fixedRowHeight;
        for (int row = topLeft.row; row <= visible.GetMaxRow(); ++row) {
            y += GetRowHeight(row);
            pDC->drawLine(fixedColWidth, y - 1, visRect.width() - 1, y - 1);
        }
    }
    pDC->restore();
}

void CGridCtrl::EraseBkgnd(QPainter* pDC) {
    // Fills the clip area by region: the fixed bands with m_fixedBkColour, the cell area with
    // m_textBkColour, and the area right of or below the last cell with m_bkColour. Edges are
    // worked out with exclusive right and bottom and turned into QRects through WinRect.
    const QRect clip =
        pDC->hasClipping() ? pDC->clipBoundingRect().toAlignedRect() : GetClientRect();
    if (clip.isEmpty()) return;
    QRect vis;
    GetVisibleNonFixedCellRange(&vis);
    const int W = GetFixedColumnWidth();
    const int H = GetFixedRowHeight();
    // Windows edges: right and bottom exclusive.
    const int cl = clip.left(), ct = clip.top(), cr = clip.right() + 1, cb = clip.bottom() + 1;
    const int vr = vis.width(), vb = vis.height();

    if (cl < W && ct < vb) pDC->fillRect(WinRect(cl, ct, W, vb), m_fixedBkColour);
    if (ct < H && cr > W && cl < vr) pDC->fillRect(WinRect(W - 1, ct, vr, H), m_fixedBkColour);
    // The body fill is the part of the cell area inside the clip, with its top-left pushed past
    // the fixed bands.
    const QRect inter = WinRect(0, 0, vr, vb).intersected(clip);
    if (!inter.isEmpty())
        pDC->fillRect(WinRect(std::max(W, inter.left()), std::max(H, inter.top()),
                              inter.right() + 1, inter.bottom() + 1),
                      m_textBkColour);
    // The area right of the cells is filled over the whole clip height. The area below the cells
    // is filled only up to vr, so the bottom-right corner is filled once.
    if (vr < cr) pDC->fillRect(WinRect(vr, ct, cr, cb), m_bkColour);
    if (vb < cb && cl < vr) pDC->fillRect(WinRect(cl, vb, vr, cb), m_bkColour);
}

bool CGridCtrl::DrawFixedCell(QPainter* pDC, int nRow, int nCol, QRect rect, bool /*bEraseBk*/) {
    // Paints a header cell: its own background or m_fixedBkColour, then a raised edge, or a sunken
    // one when the focus cell shares its row or column, then the image and text inside the
    // margins. Returns false when drawing is off or the item cannot be read.
    if (!m_allowDraw) return false;
    GridItem item;
    item.row = nRow;
    item.col = nCol;
    item.mask = ItemMaskText | ItemMaskImage | ItemMaskBkColour | ItemMaskFgColour |
                ItemMaskFormat | ItemMaskFont;
    if (!GetItem(&item)) return false;
    // Printer devices get no background fill, both here and in DrawCell.
    const bool printing = pDC->device()->devType() == QInternal::Printer;
    if (!printing)
        pDC->fillRect(rect, IsDefaultColour(item.bkColour) ? m_fixedBkColour : item.bkColour);
    const QColor text = IsDefaultColour(item.fgColour) ? m_fixedTextColour : item.fgColour;
    pDC->save();
    pDC->setFont(item.font);

    // This test is why SetFocusCell redraws the fixed cells of the old and new focus row and
    // column.
    const bool focusLine =
        IsValid(m_currentCell) && (m_currentCell.row == nRow || m_currentCell.col == nCol);
    if (!focusLine) {
        // Raised: light top and left, dark right and bottom.
        pDC->setPen(QPen(GetSysColor(COLOR_3DHIGHLIGHT), 0));
        pDC->drawLine(rect.right(), rect.top(), rect.left(), rect.top());
        pDC->drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        pDC->setPen(QPen(GetSysColor(COLOR_3DDKSHADOW), 0));
        pDC->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        pDC->drawLine(rect.right(), rect.bottom(), rect.left(), rect.bottom());
        // Text and image stay inside the one-pixel edge.
        rect.adjust(1, 1, -1, -1);
    } else {
        // Sunken inner edge on all four sides of the rectangle grown by one to the right and
        // bottom.
        const QRect edge = rect.adjusted(0, 0, 1, 1);
        pDC->setPen(QPen(GetSysColor(COLOR_3DSHADOW), 0));
        pDC->drawLine(edge.topLeft(), edge.topRight());
        pDC->drawLine(edge.topLeft(), edge.bottomLeft());
        pDC->setPen(QPen(GetSysColor(COLOR_3DHIGHLIGHT), 0));
        pDC->drawLine(edge.bottomLeft(), edge.bottomRight());
        pDC->drawLine(edge.topRight(), edge.bottomRight());
        // Insetting the grown rectangle leaves a content area one pixel larger right and bottom
        // than in the raised case.
        rect = edge.adjusted(1, 1, -1, -1);
    }
    // The margins are horizontal only. The image goes at the top-left of what remains, and the
    // text starts m_margin past the image.
    rect.adjust(m_margin, 0, -m_margin, 0);
    if (m_imageList && item.image >= 0 && item.image < static_cast<int>(m_imageList->size())) {
        const QPixmap& image = (*m_imageList)[static_cast<size_t>(item.image)];
        pDC->drawPixmap(rect.topLeft(), image);
        rect.setLeft(rect.left() + image.width() + m_margin);
    }
    pDC->setPen(text);
    DrawText(*pDC, item.text, rect, item.format);
    pDC->restore();
    return true;
}

bool CGridCtrl::DrawCell(QPainter* pDC, int nRow, int nCol, QRect rect, bool /*bEraseBk*/) {
    // Paints a body cell from its state bits. A focused cell gets its background and a black
    // frame, a selected cell the system highlight colours, and any other cell the cell or grid
    // background. The fill covers the rectangle grown by one pixel right and bottom, and a
    // drop-highlight frame is added over any of these.
    if (!m_allowDraw) return false;
    GridItem item;
    item.row = nRow;
    item.col = nCol;
    item.mask = ItemMaskText | ItemMaskImage | ItemMaskState | ItemMaskBkColour | ItemMaskFgColour |
                ItemMaskFormat | ItemMaskFont;
    if (!GetItem(&item)) return false;
    const QColor background = IsDefaultColour(item.bkColour) ? m_textBkColour : item.bkColour;
    QColor text = IsDefaultColour(item.fgColour) ? m_textColour : item.fgColour;
    const bool printing = pDC->device()->devType() == QInternal::Printer;
    pDC->save();

    const QRect grown = rect.adjusted(0, 0, 1, 1);
    // Focus wins over selection, so a cell with both bits shows the frame. In a grid that is not
    // editable, FocusMarked gives the focus cell only CellSelected, so there the focus cell
    // appears highlighted.
    if (!printing && (item.state & CellFocused)) {
        pDC->fillRect(grown, background);
        pDC->setPen(QPen(Qt::black, 0));
        pDC->setBrush(Qt::NoBrush);
        pDC->drawRect(rect.adjusted(0, 0, -1, -1));
        // The focus frame takes one pixel on each side, so the contents move inward.
        rect.adjust(1, 1, -1, -1);
    } else if (!printing && (item.state & CellSelected)) {
        pDC->fillRect(grown, GetSysColor(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        pDC->fillRect(grown, background);
    }
    if (!printing && (item.state & CellDropHighlighted)) {
        pDC->setPen(QPen(Qt::black, 0));
        pDC->setBrush(Qt::NoBrush);
        pDC->drawRect(rect.adjusted(0, 0, -1, -1));
    }

    pDC->setFont(item.font);
    rect.adjust(m_margin, 0, -m_margin, 0);
    if (m_imageList && item.image >= 0 && item.image < static_cast<int>(m_imageList->size())) {
        const QPixmap& image = (*m_imageList)[static_cast<size_t>(item.image)];
        pDC->drawPixmap(rect.topLeft(), image);
        rect.setLeft(rect.left() + image.width() + m_margin);
    }
    pDC->setPen(text);
    DrawText(*pDC, item.text, rect, item.format);
    pDC->restore();
    return true;
}

// --- Scroll bars ------------------------------------------------------------------------------

void CGridCtrl::ResetScrollBars() {
    // Sizes both bars from the total cell extent minus the fixed bands. Does nothing before
    // drawing is allowed and the window exists, when the client area leaves no room past the fixed
    // bands, or when the fully visible range is not valid.
    if (!m_allowDraw || !m_hasWindow) return;
    const int W = GetFixedColumnWidth();
    const int H = GetFixedRowHeight();
    const QRect client = GetClientRect();
    const int visibleWidth = client.width() - W;
    const int visibleHeight = client.height() - H;
    if (visibleWidth <= 0 || visibleHeight <= 0) return;
    if (!IsValid(GetUnobstructedNonFixedCellRange())) return;
    const int virtualWidth = GetVirtualWidth() - W;
    const int virtualHeight = GetVirtualHeight() - H;

    // m_vScrollMax and m_hScrollMax hold the last pixel of scrollable content, or 0 when
    // everything fits. ScrollAlong stops at these values.
    m_vScrollMax = visibleHeight < virtualHeight ? virtualHeight - 1 : 0;
    m_hScrollMax = visibleWidth < virtualWidth ? virtualWidth - 1 : 0;
    // A bar's last position is its maximum less its page plus one.
    const auto setBar = [](QScrollBar* bar, int page, int max) {
        bar->setPageStep(page);
        bar->setSingleStep(1);
        // Content 1000 pixels long gives a maximum of 999; with a 300-pixel page the bar's range
        // is 0..700.
        bar->setRange(0, max > 0 ? std::max(0, max - page + 1) : 0);
    };
    setBar(verticalScrollBar(), visibleHeight, m_vScrollMax);
    setBar(horizontalScrollBar(), visibleWidth, m_hScrollMax);
}

int CGridCtrl::GetScrollPos32(int nBar, bool bGetTrackPos) const {
    const QScrollBar* bar = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    // bGetTrackPos reads the position the slider is being dragged to, rather than the bar's value.
    return bGetTrackPos ? bar->sliderPosition() : bar->value();
}

bool CGridCtrl::SetScrollPos32(int nBar, int nPos, bool /*bRedraw*/) {
    QScrollBar* bar = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    bar->setValue(nPos);
    return true;
}

void CGridCtrl::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The grid draws from its scroll positions; the scroll handlers repaint what they moved.
}

void CGridCtrl::ScrollFromBar(int nBar, int action) {
    // Turns a slider action into the matching SB_ code and runs the scroll handler. Any other
    // action is ignored.
    QScrollBar* bar = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    UINT code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // The bar has moved its slider already; the handler decides the position.
    if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
    if (nBar == SB_VERT)
        OnVScroll(code);
    else
        OnHScroll(code);
    // The slider is put where the handler left the value, which can differ from where the bar had
    // moved it; for example, a line step moves by a whole row height.
    bar->setSliderPosition(bar->value());
}

void CGridCtrl::OnVScroll(UINT nSBCode) {
    ScrollAlong(SB_VERT, nSBCode);
}

void CGridCtrl::OnHScroll(UINT nSBCode) {
    ScrollAlong(SB_HORZ, nSBCode);
}

// One scroll bar's handling: the vertical bar moves by rows below the fixed rows, the horizontal
// one by columns right of the fixed columns (the SB_ line, page and end codes share their
// numbers between the two bars).
void CGridCtrl::ScrollAlong(int nBar, UINT nSBCode) {
    // Scrolling takes keyboard focus and hides the title tip before it moves anything.
    if (!hasFocus() && m_hasWindow) setFocus(Qt::OtherFocusReason);
    HideTitleTip();
    const bool vert = nBar == SB_VERT;
    const int pos = GetScrollPos32(nBar);
    const GridCellId topLeft = GetTopleftNonFixedCell();
    const int first = vert ? topLeft.row : topLeft.col;
    const int fixedCount = vert ? m_fixedRowCount : m_fixedColCount;
    const int fixedSize = vert ? GetFixedRowHeight() : GetFixedColumnWidth();
    const QRect client = GetClientRect();
    // extent is the page size: the client length less the fixed band.
    const int extent = (vert ? client.height() : client.width()) - fixedSize;
    const int scrollMax = vert ? m_vScrollMax : m_hScrollMax;
    const auto sizeOf = [&](int i) { return vert ? GetRowHeight(i) : GetColumnWidth(i); };
    const auto updateScrolled = [&] {
        viewport()->update(vert ? WinRect(0, fixedSize, client.width(), client.height())
                                : WinRect(fixedSize, 0, client.width(), client.height()));
    };
    const auto moveTo = [&](int newPos, bool whole) {
        SetScrollPos32(nBar, newPos);
        if (whole)
            viewport()->update();
        else
            updateScrolled();
    };

    switch (nSBCode) {
    case SB_LINEDOWN:
        // A line down adds the size of the first scrolled row or column, and the bar clamps the
        // result. The view repaints only when the value actually changed. From position 0 with a
        // first row 25 high, the new position 25 reads back as the next row in
        // GetTopleftNonFixedCell.
        if (pos < scrollMax) {
            SetScrollPos32(nBar, pos + sizeOf(first));
            if (GetScrollPos32(nBar) != pos) updateScrolled();
        }
        break;
    case SB_LINEUP:
        // A line up subtracts the size of the row or column before the first scrolled one, and
        // only when that one is not fixed.
        if (pos > 0 && first > fixedCount) moveTo(std::max(0, pos - sizeOf(first - 1)), false);
        break;
    case SB_PAGEDOWN:
        if (pos < scrollMax) moveTo(std::min(scrollMax, pos + extent), false);
        break;
    case SB_PAGEUP:
        if (pos > 0) moveTo(std::max(0, pos - extent), false);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPos32(nBar, GetScrollPos32(nBar, true));
        // Thumb tracking repaints only when the drag has moved into a different top-left cell.
        if (GetTopleftNonFixedCell() != topLeft) updateScrolled();
        break;
    case SB_TOP:
        // A jump to either end repaints the whole viewport, the fixed bands included.
        if (pos > 0) moveTo(0, true);
        break;
    case SB_BOTTOM:
        if (pos < scrollMax) moveTo(scrollMax, true);
        break;
    default:
        break;
    }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
    // The static flag is shared by every grid. While ResetScrollBars runs, any nested resize event
    // returns early.
    static bool alreadyInsideThisProcedure = false;
    QAbstractScrollArea::resizeEvent(event);
    if (alreadyInsideThisProcedure || !m_hasWindow) return;
    alreadyInsideThisProcedure = true;
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    ResetScrollBars();
    alreadyInsideThisProcedure = false;
}

// --- Keyboard ---------------------------------------------------------------------------------

bool CGridCtrl::CtrlDown() const {
    // Combines the modifiers of the key event being handled with the live keyboard state. The
    // Shift that keyPressEvent adds for Backtab therefore counts even though no Shift key is
    // pressed.
    return (m_keyModifiers | QGuiApplication::keyboardModifiers()) & Qt::ControlModifier;
}

bool CGridCtrl::ShiftDown() const {
    return (m_keyModifiers | QGuiApplication::keyboardModifiers()) & Qt::ShiftModifier;
}

bool CGridCtrl::focusNextPrevChild(bool next) {
    // The grid takes Tab for itself (WM_GETDLGCODE's DLGC_WANTTAB) unless Ctrl is down.
    if (m_handleTabKey && !CtrlDown()) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool CGridCtrl::viewportEvent(QEvent* event) {
    // The viewport's cursor follows the mouse mode (WM_SETCURSOR).
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        // In the dragging mode the cursor is left as it is.
        if (m_mouseMode == MouseOverColumnDivider)
            viewport()->setCursor(Qt::SizeHorCursor);
        else if (m_mouseMode == MouseOverRowDivider)
            viewport()->setCursor(Qt::SizeVerCursor);
        else if (m_mouseMode != MouseDragging)
            viewport()->setCursor(Qt::ArrowCursor);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    // The grid asks for the arrows and the characters (and Tab when it handles it) only: Enter
    // and Esc go on to the window around it, where a dialog presses its default button or closes.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        break;
    }
    // The modifiers are held for the handlers this event runs and cleared once they return.
    m_keyModifiers = event->modifiers();
    const UINT vk = VirtualKeyFromQt(event->key());
    // Backtab arrives as a key of its own, so Shift is added for the handlers to see it as down.
    if (event->key() == Qt::Key_Backtab) m_keyModifiers |= Qt::ShiftModifier;
    if (vk != 0) OnKeyDown(vk);
    const QString text = event->text();
    // Characters go to OnChar unless Ctrl is held or the key was Delete. Control characters are
    // dropped, except tab and carriage return.
    if (!text.isEmpty() && !(m_keyModifiers & Qt::ControlModifier) && vk != VK_DELETE)
        for (const QChar ch : text)
            if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t') || ch == QLatin1Char('\r'))
                OnChar(ch.unicode());
    m_keyModifiers = Qt::NoModifier;
    event->accept();
}

void CGridCtrl::keyReleaseEvent(QKeyEvent* event) {
    m_keyModifiers = Qt::NoModifier;
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CGridCtrl::OnKeyDown(UINT nChar) {
    // Needs a valid focus cell. The next cell depends on the key: Down and Up wrap between the
    // first non-fixed row and the last row, and Left and Right stop at the ends. When the cell
    // changes, the selection is rebuilt from it, and the view scrolls when it is off screen.
    if (!IsValid(m_currentCell)) return;
    GridCellId next = m_currentCell;
    bool changeLine = false;
    const int lastRow = m_rowCount - 1;
    const int lastCol = m_colCount - 1;
    const bool shift = ShiftDown();

    // Ctrl shortcuts run first and still fall into the movement switch below, where the letters
    // 'A', 'C', 'V' and 'X' match no case.
    if (CtrlDown()) {
        switch (nChar) {
        case 'A':
            OnEditSelectAll();
            break;
        case 'C':
            OnEditCopy();
            break;
        case 'V':
            OnEditPaste();
            break;
        case 'X':
            OnEditCut();
            break;
        default:
            break;
        }
    }

    switch (nChar) {
    case VK_DELETE:
        // Delete empties a focus cell that is not read-only, marks it modified and sends
        // LVN_DELETEITEM to the parent.
        if (!(GetItemState(m_currentCell.row, m_currentCell.col) & CellReadOnly)) {
            SetItemText(m_currentCell.row, m_currentCell.col, QString());
            SetModified(true, m_currentCell.row, m_currentCell.col);
            SendMessageToParent(m_currentCell.row, m_currentCell.col, LVN_DELETEITEM);
            RedrawCell(m_currentCell);
        }
        break;
    case VK_TAB:
        // Tab moves across rows. Forward from the last column it goes to the first non-fixed
        // column of the next row, and from the last cell back to the first non-fixed cell.
        // Shift+Tab steps back and stops at the first non-fixed cell. changeLine records a row
        // change for KeyScroll.
        if (shift) {
            if (next.col > m_fixedColCount) {
                --next.col;
            } else if (next.col == m_fixedColCount && next.row > m_fixedRowCount) {
                --next.row;
                next.col = lastCol;
                changeLine = true;
            }
        } else if (next.col < lastCol) {
            ++next.col;
        } else if (next.col == lastCol && next.row < lastRow) {
            ++next.row;
            next.col = m_fixedColCount;
            changeLine = true;
        } else {
            // Wraps to the first non-fixed cell.
            next.row = m_fixedRowCount;
            next.col = m_fixedColCount;
            changeLine = true;
        }
        break;
    case VK_DOWN:
        next.row = next.row < lastRow ? next.row + 1 : m_fixedRowCount;
        break;
    case VK_UP:
        next.row = next.row > m_fixedRowCount ? next.row - 1 : lastRow;
        break;
    case VK_RIGHT:
        if (next.col < lastCol) ++next.col;
        break;
    case VK_LEFT:
        if (next.col > m_fixedColCount) --next.col;
        break;
    case VK_NEXT: {
        // Page Down scrolls a page and moves focus down by the rows the view scrolled, or to the
        // last row if nothing scrolled. From row 10, a top row going from 5 to 17 puts focus on
        // row 22, capped at the last row.
        const int before = GetTopleftNonFixedCell().row;
        ::SendMessage(this, WM_VSCROLL, SB_PAGEDOWN, 0);
        const int moved = GetTopleftNonFixedCell().row - before;
        next.row = moved > 0 ? std::min(next.row + moved, lastRow) : lastRow;
        break;
    }
    case VK_PRIOR: {
        // Page Up mirrors this and goes to the first non-fixed row when the view did not move.
        const int before = GetTopleftNonFixedCell().row;
        ::SendMessage(this, WM_VSCROLL, SB_PAGEUP, 0);
        const int moved = GetTopleftNonFixedCell().row - before;
        next.row = moved < 0 ? std::max(next.row + moved, m_fixedRowCount) : m_fixedRowCount;
        break;
    }
    case VK_HOME:
        ::SendMessage(this, WM_VSCROLL, SB_TOP, 0);
        next.row = m_fixedRowCount;
        break;
    case VK_END:
        ::SendMessage(this, WM_VSCROLL, SB_BOTTOM, 0);
        next.row = lastRow;
        break;
    default:
        break;
    }

    if (next == m_currentCell) return;
    // With no mouse operation running, the selection is rebuilt from the new cell alone. The mode
    // is set briefly so OnSelecting selects the cell's row in list mode, or just the cell, with
    // the anchor at the new cell.
    if (m_mouseMode == MouseNone) {
        m_prevSelectedCellMap.clear();
        m_mouseMode = m_listMode ? MouseSelectRow : MouseSelectCells;
        m_selectionStartCell = next;
        // The old focus cell is unmarked through SetFocusCell. The new cell is then stored
        // directly in m_currentCell, without SetFocusCell's marking or its LVN_ITEMCHANGED.
        SetFocusCell({-1, -1});
        m_currentCell = next;
        OnSelecting(next);
        m_mouseMode = MouseNone;
    }
    // A cell already in view needs no scrolling. Otherwise EnsureVisible brings it in and
    // KeyScroll adds one more step.
    if (IsCellVisible(next)) return;
    EnsureVisible(next);
    KeyScroll(nChar, shift, changeLine);
    viewport()->update();
}

// The one more step after EnsureVisible brought a key's target cell into view.
void CGridCtrl::KeyScroll(UINT nChar, bool bShift, bool bChangeLine) {
    switch (nChar) {
    case VK_RIGHT:
        ::SendMessage(this, WM_HSCROLL, SB_LINERIGHT, 0);
        break;
    case VK_LEFT:
        ::SendMessage(this, WM_HSCROLL, SB_LINELEFT, 0);
        break;
    case VK_DOWN:
        ::SendMessage(this, WM_VSCROLL, SB_LINEDOWN, 0);
        break;
    case VK_UP:
        ::SendMessage(this, WM_VSCROLL, SB_LINEUP, 0);
        break;
    case VK_TAB:
        // A Tab that changed rows scrolls one line and sets the horizontal bar to its start, or to
        // m_hScrollMax for Shift+Tab, to match the wrap to the first or last column.
        if (bChangeLine) {
            ::SendMessage(this, WM_VSCROLL, bShift ? SB_LINEUP : SB_LINEDOWN, 0);
            SetScrollPos32(SB_HORZ, bShift ? m_hScrollMax : 0);
        } else {
            ::SendMessage(this, WM_HSCROLL, bShift ? SB_LINELEFT : SB_LINERIGHT, 0);
        }
        break;
    default:
        break;
    }
}

void CGridCtrl::OnChar(UINT nChar) {
    // A character starts editing of the focus cell, except while Ctrl is held, during a mouse
    // operation, or for Tab when the grid uses Tab itself.
    if (!CtrlDown() && m_mouseMode == MouseNone && !(nChar == VK_TAB && m_handleTabKey))
        OnEditCell(m_currentCell.row, m_currentCell.col, nChar);
}

// --- Cursor, capture and timer ----------------------------------------------------------------

void CGridCtrl::OnCaptureChanged(QWidget* pWnd) {
    // Capture passing to another window ends autoscroll and any drag. Capture moving between the
    // grid and its viewport changes nothing.
    if (pWnd == this || pWnd == viewport()) return;
    if (m_timerId != 0) {
        KillTimer(m_timerId);
        m_timerId = 0;
    }
    if (m_mouseMode == MouseDragging) m_mouseMode = MouseNone;
}

void CGridCtrl::OnTimer(UINT nIDEvent) {
    // Runs one autoscroll tick. When the cursor is below the client area or above the body, a Down
    // or Up key is simulated and the selection is extended to the cell at the clamped edge point.
    // The same happens horizontally with Right and Left, and both axes can act in one tick.
    if (nIDEvent != GRID_AUTOSCROLL_TIMER) return;
    const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
    const QRect client = GetClientRect();
    const int H = GetFixedRowHeight();
    const int W = GetFixedColumnWidth();
    const int right = client.width();
    const int bottom = client.height();

    QPoint p = pt;
    if (pt.y() > bottom) {
        ::SendMessage(this, WM_KEYDOWN, VK_DOWN, 0);
        p.setX(std::clamp(p.x(), 0, right));
        p.setY(bottom);
        OnSelecting(GetCellFromPt(p));
    } else if (pt.y() < H) {
        ::SendMessage(this, WM_KEYDOWN, VK_UP, 0);
        p.setX(std::clamp(p.x(), 0, right));
        // H + 1 is just past the fixed band, so the hit test lands on a scrolled row.
        p.setY(H + 1);
        OnSelecting(GetCellFromPt(p));
    }
    p = pt;
    if (pt.x() > right) {
        ::SendMessage(this, WM_KEYDOWN, VK_RIGHT, 0);
        p.setY(std::clamp(p.y(), 0, bottom));
        p.setX(right);
        OnSelecting(GetCellFromPt(p));
    } else if (pt.x() < W) {
        ::SendMessage(this, WM_KEYDOWN, VK_LEFT, 0);
        p.setY(std::clamp(p.y(), 0, bottom));
        p.setX(W + 1);
        OnSelecting(GetCellFromPt(p));
    }
}

// --- Clipboard --------------------------------------------------------------------------------

std::unique_ptr<QMimeData> CGridCtrl::CopyTextFromGrid() {
    // Builds text for the bounding rectangle of the selection, with rows joined by newlines and
    // cells by tabs. Unselected cells inside it give empty fields and empty selected cells a
    // single space, so column positions survive. A 2x2 rectangle with A and B selected above an
    // unselected cell and C gives "A\tB\n\tC". Returns null when nothing is selected.
    const GridCellRange selection = GetSelectedCellRange();
    if (!IsValid(selection)) return nullptr;
    QStringList lines;
    for (int row = selection.GetMinRow(); row <= selection.GetMaxRow(); ++row) {
        QStringList fields;
        for (int col = selection.GetMinCol(); col <= selection.GetMaxCol(); ++col) {
            const CGridCell* cell = GetCell(row, col);
            QString field;
            if (cell && (cell->state & CellSelected))
                field = cell->text.isEmpty() ? QStringLiteral(" ") : cell->text;
            fields << field;
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(lines.join(QLatin1Char('\n')));
    return data;
}

bool CGridCtrl::PasteTextToGrid(GridCellId cell, const QMimeData* pDataObject) {
    // Writes the text from cell onward, one line per row and one token per column, skipping
    // targets outside the grid. Tokens split on tabs and commas, with runs counted as one
    // separator, and are trimmed. "a,,b\tc" at (2,1) fills (2,1), (2,2) and (2,3) with a, b and c.
    // Each write is wrapped in LVN_BEGINLABELEDIT and LVN_ENDLABELEDIT and clears the cell's
    // selection mark.
    if (!IsValid(cell) || !IsCellEditable(cell) || !pDataObject || !pDataObject->hasText())
        return false;
    const QStringList lines = pDataObject->text().split(QLatin1Char('\n'));
    static const QRegularExpression separators(QStringLiteral("[\t,\n]+"));
    for (int line = 0; line < lines.size(); ++line) {
        QString text = lines[line];
        // An empty line other than the last becomes one space. That space is a single token that
        // trims to empty, so it clears the first target cell of that row. An empty last line, as
        // after a trailing newline, writes nothing.
        if (text.isEmpty() && line + 1 < lines.size()) text = QStringLiteral(" ");
        const QStringList tokens = text.split(separators, Qt::SkipEmptyParts);
        for (int k = 0; k < tokens.size(); ++k) {
            const GridCellId target(cell.row + line, cell.col + k);
            if (!IsValid(target)) continue;
            SendMessageToParent(target.row, target.col, LVN_BEGINLABELEDIT);
            SetItemText(target.row, target.col, tokens[k].trimmed());
            SetModified(true, target.row, target.col);
            SetItemState(target.row, target.col,
                         GetItemState(target.row, target.col) & ~CellSelected);
            SendMessageToParent(target.row, target.col, LVN_ENDLABELEDIT);
        }
    }
    viewport()->update();
    return true;
}

void CGridCtrl::CutSelectedText() {
    if (!m_editable) return;
    // Empties each editable selected cell, marks it modified and wraps the change in label-edit
    // notifications. The loop runs over a copy taken before any cell is emptied.
    const CellMap selected = m_selectedCellMap;
    for (const auto& [key, id] : selected) {
        CGridCell* cell = GetCell(id.row, id.col);
        if (!cell || !IsCellEditable(id)) continue;
        SendMessageToParent(id.row, id.col, LVN_BEGINLABELEDIT);
        EmptyCell(cell, id.row, id.col);
        SetModified(true, id.row, id.col);
        SendMessageToParent(id.row, id.col, LVN_ENDLABELEDIT);
    }
    viewport()->update();
}

void CGridCtrl::OnEditCopy() {
    // The clipboard takes ownership of the released data.
    if (auto data = CopyTextFromGrid()) QGuiApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut() {
    if (!m_editable) return;
    // Cut copies first and empties cells only when there was something to copy.
    auto data = CopyTextFromGrid();
    if (!data) return;
    QGuiApplication::clipboard()->setMimeData(data.release());
    CutSelectedText();
}

void CGridCtrl::OnEditPaste() {
    if (!m_editable) return;
    // Pastes at the focus cell, or at the top-left scrolled cell when no cell has focus.
    GridCellId target = m_currentCell;
    if (!IsValid(target)) target = GetTopleftNonFixedCell();
    if (!IsValid(target)) return;
    PasteTextToGrid(target, QGuiApplication::clipboard()->mimeData());
}

void CGridCtrl::OnEditSelectAll() {
    SelectAllCells();
}

bool CGridCtrl::CanEditCopy() const {
    // Applies the same IsValid test CopyTextFromGrid makes, and also requires a cell count above
    // zero.
    const GridCellRange selection = GetSelectedCellRange();
    return IsValid(selection) && selection.Count() > 0;
}

bool CGridCtrl::CanEditCut() const {
    return m_editable && CanEditCopy();
}

bool CGridCtrl::CanEditPaste() const {
    // Paste is offered only with an editable focus cell and text on the clipboard, even though
    // OnEditPaste can fall back to the top-left cell.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return IsValid(m_currentCell) && IsCellEditable(m_currentCell) && data && data->hasText();
}
