/*
 * Implements a slider drawn from bitmaps. It keeps an integer position whose range always starts
 * at 0, and maps that position to the pixel of the thumb centre along a track built from the
 * margins, the thumb size and the channel size. PixelToPos maps a pixel back to a position during
 * mouse drags. Mouse, key and wheel input all change the position through SetPos, and the parent
 * learns of changes from posted moving and moved messages; moving messages are throttled by the
 * drag timer together with m_bMoved. Painting draws the channel, split at the thumb when an active
 * image exists, then the thumb over it, using colour-key masks built when each bitmap loads.
 */
#include "BitmapSlider.h"

#include "ControlFaces.h"
#include "HandCursor.h"
#include "MemDC.h"
#include "NumEdit.h"
#include "ValueTables.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// Index of the display frequency table that the top of a mode-2 slider stands for.
constexpr int kMode2TopIndex = 192;

// Callers keep lo <= hi, for example by passing std::max(m_nMin, m_nMax) as hi. If hi were below
// lo, a value below lo would return lo.
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The transparent pixels of source: those equal to its pixel at (x, y) when colour is
// kColourFromPixel, else those of the colour (0x00BBGGRR). 1 in the mask marks a transparent pixel.
QImage PrepareMask(const QImage& source, unsigned colour, int x, int y) {
    // The image is converted so that pixel() yields comparable 32-bit values whatever the source
    // format. The mask starts all 0, meaning opaque, and a null source returns that empty mask.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage mask(argb.size(), QImage::Format_Mono);
    mask.fill(0);
    if (argb.isNull()) return mask;
    const bool fromPixel = colour == CBitmapSlider::kColourFromPixel;
    // The coordinates are clamped, so (-5, 3) on a 10x10 image samples (0, 3). An explicit colour
    // is split from 0x00BBGGRR, so 0x0000FF00 gives red 0, green 255, blue 0.
    const QRgb key = fromPixel
                         ? argb.pixel(Clamp(x, 0, argb.width() - 1), Clamp(y, 0, argb.height() - 1))
                         : qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Only exact matches are marked, so a near-identical anti-aliased edge pixel stays opaque.
    for (int row = 0; row < argb.height(); ++row)
        for (int col = 0; col < argb.width(); ++col)
            if (argb.pixel(col, row) == key) mask.setPixel(col, row, 1);
    return mask;
}

// source with its masked pixels made transparent.
QImage ApplyMask(const QImage& source, const QImage& mask) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap of image and mask is processed. Pixels outside a smaller mask stay as they
    // are.
    const int w = std::min(out.width(), mask.width()), h = std::min(out.height(), mask.height());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (mask.pixelIndex(col, row) == 1) out.setPixel(col, row, 0);
    return out;
}

// Builds the MK_ key flags that go in the wParam of the pointer-move message sent to the parent.
WPARAM KeyFlags(const QMouseEvent* event) {
    WPARAM flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

} // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent) : CWnd<QWidget>(parent) {
    RegisterControlFaces();
    // StrongFocus lets both Tab and a click give the slider focus, so the arrow and page keys
    // reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(HandCursor());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// --- Range and position ---------------------------------------------------------------------

void CBitmapSlider::SetRange(int min, int max, bool redraw) {
    SetRangeMin(min, false);
    SetRangeMax(max, redraw);
}

void CBitmapSlider::SetRangeMax(int max, bool redraw) {
    m_nMax = max;
    if (redraw) update();
}

void CBitmapSlider::SetRangeMin(int, bool redraw) {
    m_nMin = 0; // every slider runs from 0
    if (redraw) update();
}

void CBitmapSlider::SetPos(int pos) {
    // Example: with range 0..100, SetPos(130) stores 100 and SetPos(-4) stores 0. The std::max
    // keeps the upper bound at least m_nMin when m_nMax is below it.
    m_nPos = Clamp(pos, m_nMin, std::max(m_nMin, m_nMax));
    update();
}

// This is the inverse of GetPosByMode. With mode 10, max 100 and value 30, the position is 150,
// and GetPosByMode gives back 100 - 150 + 80 = 30. Because SetPos is not used here, that 150 stays
// stored as it is.
void CBitmapSlider::SetPosByMode(int value) {
    switch (m_nMode) {
    case 10:
        m_nPos = m_nMax - value + 80;
        break;
    case 33:
        m_nPos = value;
        break;
    case 34:
        m_nPos = value - 20;
        break;
    default:
        m_nPos = m_nMax - value;
        break;
    }
    update();
}

int CBitmapSlider::GetPosByMode() const {
    switch (m_nMode) {
    case 10:
        return m_nMax - m_nPos + 80;
    case 33:
        return m_nPos;
    case 34:
        return m_nPos + 20;
    default:
        return m_nMax - m_nPos;
    }
}

void CBitmapSlider::SetPosFromFrequency(int frequency) {
    // In mode 2 the table index is shifted by kMode2TopIndex, so GetFrequency can recover it with
    // the same offset. In any other mode m_nPos is left as it is, and only the SetPos below clamps
    // it.
    if (m_nMode == 1) m_nPos = m_nMax - FreqToCurveIndex(frequency);
    if (m_nMode == 2) m_nPos = m_nMax + kMode2TopIndex - FreqToCurveIndex(frequency);
    SetPos(m_nPos);
}

int CBitmapSlider::GetFrequency() const {
    int pos = m_nPos;
    if (m_nMode == 1 && pos == 136) pos = 135;
    // The index is clamped into the table before the lookup. A position far outside the range
    // therefore reads the first or last display frequency instead of going out of bounds.
    const int index = m_nMode == 2 ? m_nMax + kMode2TopIndex - pos : m_nMax - pos;
    return static_cast<int>(
        g_dDisplayFreqs[static_cast<size_t>(Clamp(index, 0, kCurvePoints - 1))]);
}

void CBitmapSlider::SetInvertedPos(int value) {
    m_nPos = m_nMax - value;
    update();
}

int CBitmapSlider::SetPageSize(int page) {
    // Returns the previous page size. Page Up and Page Down move by this many positions, 13 unless
    // it is changed.
    return std::exchange(m_nPage, page);
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
    SetMarginLeft(left);
    SetMarginTop(top);
    SetMarginRight(right);
    SetMarginBottom(bottom);
}

// --- Pixels ---------------------------------------------------------------------------------

CBitmapSlider::Track CBitmapSlider::GetTrack() const {
    // For a vertical slider the track runs down the channel height. Example: a channel 200 high,
    // margins of 10 and 10, and a thumb 20 high give Length 160, Low 20 and High 180.
    if (m_bVertical) return {m_nMarginTop, m_nMarginBottom, m_nThumbHeight, m_nChannelHeight};
    return {m_nMarginLeft, m_nMarginRight, m_nThumbWidth, m_nChannelWidth};
}

bool CBitmapSlider::CanMove() const {
    return GetTrack().Length() > 0 && m_nMax > m_nMin;
}

int CBitmapSlider::PosToPixel(int pos) const {
    const Track t = GetTrack();
    if (m_nMax <= m_nMin) return t.Low();
    // Using the example track, position 50 of 0..100 gives 20 + 160 * 50 / 100 = 100. An empty
    // range puts the thumb at Low.
    const double along = double(t.Length()) * (pos - m_nMin) / (m_nMax - m_nMin);
    return t.Low() + TruncToInt(along); // held to a sane pixel range for any stored position
}

int CBitmapSlider::PixelToPos(int pixel) const {
    if (!CanMove()) return m_nPos; // no track or no range: the position stays
    const Track t = GetTrack();
    // This is the inverse of PosToPixel. Pixel 100 on the example track gives 0 + 80 / 160 * 100 =
    // 50. Truncation means a pixel just short of a step maps to the lower position.
    const double pos = m_nMin + double(pixel - t.Low()) / t.Length() * (m_nMax - m_nMin);
    return TruncToInt(pos);
}

QRect CBitmapSlider::ThumbRect() const {
    QSize size(m_nThumbWidth, m_nThumbHeight);
    // When there is no thumb bitmap, the disabled image's own size is used, so the rect is not
    // 0x0.
    if (!m_bThumb && !m_thumbDisabled.isNull()) size = m_thumbDisabled.size();
    // A stored position outside the range is drawn at the range's end, inside the control.
    const int pixel = PosToPixel(Clamp(m_nPos, m_nMin, std::max(m_nMin, m_nMax)));
    if (m_bVertical) return QRect(QPoint(m_nMarginLeft, pixel - size.height() / 2), size);
    return QRect(QPoint(pixel - size.width() / 2, m_nMarginTop), size);
}

// --- Bitmaps --------------------------------------------------------------------------------

bool CBitmapSlider::SetBitmapChannel(UINT channel, UINT active, bool transparent, unsigned colour,
                                     int x, int y) {
    if (channel == 0) {
        m_bChannel = false;
        m_channel = m_channelMask = m_channelActive = m_channelActiveMask = QImage();
        return true;
    }
    QImage image, activeImage;
    // Both bitmaps are loaded into locals before any member is assigned. A failed load therefore
    // returns with the old channel intact.
    if (!LoadControlBitmap(channel, image)) return false;
    if (active != 0 && !LoadControlBitmap(active, activeImage)) return false;
    m_channel = image;
    m_channelActive = activeImage;
    m_channelMask = transparent ? PrepareMask(image, colour, x, y) : QImage();
    // The active mask is keyed by the same colour or pixel coordinates as the normal one.
    m_channelActiveMask = transparent && active ? PrepareMask(activeImage, colour, x, y) : QImage();
    m_bChannelActive = active != 0;
    m_nChannelWidth = image.width();
    m_nChannelHeight = image.height();
    // The widget takes the channel size, which also becomes the track length through
    // m_nChannelWidth and m_nChannelHeight.
    resize(image.size());
    m_bTransparentChannel = transparent;
    m_bChannel = true;
    update();
    return true;
}

bool CBitmapSlider::SetBitmapThumb(UINT thumb, UINT active, bool transparent, unsigned colour,
                                   int x, int y) {
    // After a removal m_nThumbId is -1, so loading any real id after that goes ahead.
    if (static_cast<int>(thumb) == m_nThumbId) return true;
    if (thumb == 0) {
        m_bThumb = false;
        m_thumb = m_thumbMask = m_thumbActive = m_thumbActiveMask = QImage();
        m_nThumbId = -1;
        return true;
    }
    QImage image, activeImage;
    if (!LoadControlBitmap(thumb, image)) return false;
    if (active != 0 && !LoadControlBitmap(active, activeImage)) return false;
    m_thumb = image;
    m_thumbActive = activeImage;
    m_thumbMask = transparent ? PrepareMask(image, colour, x, y) : QImage();
    m_thumbActiveMask = transparent && active ? PrepareMask(activeImage, colour, x, y) : QImage();
    m_bThumbActive = active != 0;
    m_nThumbWidth = image.width();
    m_nThumbHeight = image.height();
    // Without a channel bitmap the track length would stay 0 and CanMove would be false. The
    // widget's current size stands in as the track length.
    if (!m_bChannel) {
        m_nChannelWidth = width();
        m_nChannelHeight = height();
    }
    m_bTransparentThumb = transparent;
    m_bThumb = true;
    m_nThumbId = static_cast<int>(thumb);
    update();
    return true;
}

void CBitmapSlider::SetBitmapThumbDisabled(UINT id) {
    QImage image;
    if (!LoadControlBitmap(id, image)) return;
    m_thumbDisabled = image;
    m_thumbMask = PrepareMask(image, kColourFromPixel, 0, 0);
}

// --- State ----------------------------------------------------------------------------------

void CBitmapSlider::Enable(bool enable) {
    m_bEnable = enable;
    // Releases the mouse grab and clears the drag, so a drag in progress cannot keep moving a
    // disabled slider.
    if (!enable && m_bDragging) {
        m_bDragging = false;
        releaseMouse();
    }
    update();
}

void CBitmapSlider::SetBuddyEdit(CNumEdit* edit) {
    m_pBuddy = edit;
}

CNumEdit* CBitmapSlider::GetBuddyEdit() const {
    return m_pBuddy;
}

void CBitmapSlider::SetDrawFocusRect(bool draw, bool redraw) {
    m_bDrawFocusRect = draw;
    if (redraw) update();
}

void CBitmapSlider::SetFocusLook(bool on) {
    if (on == m_bFocusLook) return;
    m_bFocusLook = on;
    update();
}

void CBitmapSlider::Post(UINT msg) {
    // The control id goes in wParam and the current position in lParam, matching the moving and
    // moved messages the parent receives.
    PostToParent(msg, static_cast<WPARAM>(GetDlgCtrlID()), m_nPos);
}

LRESULT CBitmapSlider::OnMessage(UINT msg, WPARAM, LPARAM) {
    // Every message returns 0. Only kMsgTakeFocus has any effect: it gives focus and shows the
    // focused look at once.
    if (msg == kMsgTakeFocus) {
        setFocus(Qt::OtherFocusReason);
        m_bFocusLook = true;
        update();
    }
    return 0;
}

// --- Painting -------------------------------------------------------------------------------

void CBitmapSlider::DrawChannel(QPainter& painter) {
    if (!m_bChannel) return;
    auto draw = [&](const QImage& image, const QImage& mask, const QRect& part) {
        const QImage shown =
            m_bTransparentChannel && !mask.isNull() ? ApplyMask(image, mask) : image;
        painter.drawImage(part.topLeft(), shown, part);
    };
    const QRect all(0, 0, m_channel.width(), m_channel.height());
    // The split is drawn only when an active channel exists and the slider is enabled. Otherwise
    // the whole normal channel is drawn.
    if (!(m_bChannelActive && m_bEnable)) {
        draw(m_channel, m_channelMask, all);
        return;
    }
    // Example: on a vertical channel 200 high with the thumb centre at 100, the active image fills
    // rows 0..99 and the normal image fills rows 100..199. Intersecting each part with the channel
    // rect keeps a split beyond the image from drawing outside it.
    const int split = PosToPixel(Clamp(m_nPos, m_nMin, std::max(m_nMin, m_nMax)));
    const QRect lead =
        m_bVertical ? QRect(0, 0, all.width(), split) : QRect(0, 0, split, all.height());
    const QRect rest = m_bVertical ? QRect(0, split, all.width(), all.height() - split)
                                   : QRect(split, 0, all.width() - split, all.height());
    draw(m_channelActive, m_channelActiveMask, lead.intersected(all));
    draw(m_channel, m_channelMask, rest.intersected(all));
}

void CBitmapSlider::DrawThumb(QPainter& painter) {
    const QImage* image = nullptr;
    if (m_bThumb && m_bEnable) {
        // The active thumb appears only while the slider is dragged or shows the focus look. A
        // disabled slider, or one without a thumb, falls back to the disabled image.
        const bool active = m_bThumbActive && (m_bDragging || m_bFocusLook);
        image = active ? &m_thumbActive : &m_thumb;
    } else if (!m_thumbDisabled.isNull()) {
        image = &m_thumbDisabled;
    }
    if (!image || image->isNull()) return;
    const QRect place = ThumbRect();
    // The one m_thumbMask is applied to whichever image is chosen, and the mask is recomputed on
    // every paint.
    const bool masked = m_bTransparentThumb && !m_thumbMask.isNull();
    painter.drawImage(place, masked ? ApplyMask(*image, m_thumbMask) : *image);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
    QPainter target(this);
    const QRect area = rect();
    target.setBackground(palette().color(QPalette::Window));
    CMemDC memory(&target, &area, m_bTransparentChannel || !m_bChannel);
    // The channel is drawn before the thumb, so the thumb always sits on top.
    DrawChannel(*memory.Painter());
    DrawThumb(*memory.Painter());
}

// --- Mouse ----------------------------------------------------------------------------------

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bEnable) return;
    setFocus(Qt::MouseFocusReason);
    m_bDragging = true;
    const Track t = GetTrack();
    const int along = Along(event->position().toPoint());
    const int pixel = PosToPixel(m_nPos);
    // A press within half a thumb of its centre keeps the grip offset, so the thumb does not jump.
    // Example: with the thumb centre at 100 and a thumb 20 long, a press at 105 gives an offset of
    // 5 and c = 100, so the drag goes on. A press at 150 gives offset 0 and c = 150, which takes
    // the off-thumb branch below.
    m_nMouseOffset = std::abs(along - pixel) > t.extent / 2 ? 0 : along - pixel;
    const int c = std::max(t.Low(), std::min(along - m_nMouseOffset, t.High()));
    if (pixel != c) {
        // A press off the thumb moves one step toward the point and ends the drag.
        m_bDragging = false;
        if (CanMove()) {
            // Continuing the example, PixelToPos(150) = 81 is greater than position 50, so the
            // position becomes 51. One click moves a single step, not to the pointer.
            SetPos(m_nPos > PixelToPos(c) ? m_nPos - 1 : m_nPos + 1);
            m_bMoved = true;
        }
    }
    // The timer is started even for an off-thumb press. Its ticks report the m_bMoved set above as
    // a moving message.
    SetTimer(kDragTimer, kDragTimerMs);
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_bDragging && m_bEnable) {
        const Track t = GetTrack();
        // The grip offset is subtracted and the pixel is held between Low and High. Dragging past
        // either end therefore pins the position at that end.
        const int c = std::max(t.Low(), std::min(Along(point) - m_nMouseOffset, t.High()));
        if (PosToPixel(m_nPos) != c && CanMove()) {
            SetPos(PixelToPos(c));
            m_bMoved = true;
        }
        return;
    }
    // Pointer moves outside a drag are reported only with notification on, and only when the point
    // differs from the last one reported.
    if (m_bMoveNotify && point != m_lastNotified) {
        m_lastNotified = point;
        SendToParent(kMsgMouseMove, KeyFlags(event), GetDlgCtrlID());
    }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bEnable) return;
    m_bDragging = false;
    update();
    // The moved message is posted on every left release, even when nothing moved. m_bMoved is
    // cleared and the timer stopped so no late moving message follows.
    Post(kMsgMoved);
    m_bMoved = false;
    KillTimer(kDragTimer);
}

void CBitmapSlider::OnTimer(UINT id) {
    // At most one moving message goes out per tick, and only if the position changed since the
    // last one.
    if (id != kDragTimer || !m_bMoved) return;
    Post(kMsgMoving);
    m_bMoved = false;
}

// --- Keyboard, wheel, focus -----------------------------------------------------------------

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
    if (!m_bEnable) {
        CWnd<QWidget>::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
        SetPos(m_nPos - m_nPage);
        break;
    case Qt::Key_PageDown:
        SetPos(m_nPos + m_nPage);
        break;
    case Qt::Key_End:
        SetPos(m_nMax);
        break;
    case Qt::Key_Home:
        SetPos(m_nMin);
        break;
    case Qt::Key_Left:
    // Up and Left both lower the position. On a vertical slider, position 0 is at the top of the
    // track, so the thumb moves up.
    case Qt::Key_Up:
        SetPos(m_nPos - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        SetPos(m_nPos + 1);
        break;
    default:
        CWnd<QWidget>::keyPressEvent(event);
        return;
    }
    // Only keys handled above post the moved message. Other keys and all keys on a disabled slider
    // go to the base class.
    Post(kMsgMoved);
}

void CBitmapSlider::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const int step = m_bVertical ? -1 : +1;
    // Only an exact notch of WHEEL_DELTA moves the slider. A high-resolution wheel that sends a
    // smaller delta moves nothing but still posts the moved message. On a vertical slider, rolling
    // up lowers the position, which moves the thumb up.
    if (delta == WHEEL_DELTA) SetPos(m_nPos + step);
    if (delta == -WHEEL_DELTA) SetPos(m_nPos - step);
    Post(kMsgMoved);
    event->ignore(); // then the parent's turn, as by default
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
    if (m_pBuddy) m_pBuddy->SetHighlight(true);
    m_bFocusLook = true;
    // Gaining focus reports the current position with a moving message and highlights any buddy
    // edit.
    Post(kMsgMoving);
    update();
    CWnd<QWidget>::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
    m_bFocusLook = false;
    if (m_pBuddy) m_pBuddy->SetHighlight(false);
    update();
    CWnd<QWidget>::focusOutEvent(event);
}
