/*
 * Shared helpers for skin buttons: decoding kind and alignment from style bits, the standard look
 * of kind-2 buttons, MK_ flags from mouse events, a duplicate-filtering move notice, and face
 * bitmaps. CSkinFace stores a choice of id, greying and language, and only loads the image when
 * Image is first called. Choose greys an already loaded face in place when only the grey flag
 * turns on. Otherwise it drops the image and reports the size from FaceSizeOf without loading it.
 */
#include "SkinCommon.h"

#include "Artwork.h"
#include "LinkState.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

int ButtonKindFromStyle(DWORD style) {
    // The 3 test runs first, so a style matching both masks, such as 0xB, gives the default kind.
    if ((style & 3) == 3) return kKindDefault;
    if ((style & 9) == 9) return kKindNone;
    return kKindSkin;
}

int CaptionAlignFromStyle(DWORD style, int current) {
    switch (style & 0xF00) {
    case 0:
    case BS_CENTER:
        return 1;
    case BS_LEFT:
        return 0;
    case BS_RIGHT:
        return 2;
    default:
        return current;
    }
}

SkinStyle SubclassSkinButton(QWidget* button) {
    const DWORD style = GetStyle(button);
    SkinStyle result;
    // result.align starts at 1, so an unknown alignment combination stays centred.
    result.align = CaptionAlignFromStyle(style, result.align);
    result.kind = ButtonKindFromStyle(style);
    // Only the skin kind is made owner-drawn; the other kinds keep their type bits.
    if (result.kind == kKindSkin) ModifyStyle(button, 0, BS_OWNERDRAW);
    return result;
}

void PaintDefaultButton(QAbstractButton* button, QPainter& painter, bool checked) {
    const DWORD type = GetStyle(button) & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (type == BS_GROUPBOX) {
        painter.setPen(option.palette.color(QPalette::Mid));
        // The frame's top edge sits 6 pixels down, so the caption drawn at the font ascent crosses
        // it.
        painter.drawRect(button->rect().adjusted(0, 6, -1, -1));
        painter.setPen(option.palette.color(QPalette::WindowText));
        painter.drawText(QPoint(8, painter.fontMetrics().ascent()), option.text);
        return;
    }
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    button->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, button);
}

WPARAM MouseKeyFlags(const QMouseEvent* event) {
    WPARAM flags = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

bool CMoveNotice::Take(QPoint point) {
    // m_last starts empty, so the first point taken while enabled always counts.
    if (!m_enabled || m_last == point) return false;
    m_last = point;
    return true;
}

void DrawFace(QPainter& painter, const QRect& rect, const QImage& face) {
    if (face.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, face);
    painter.restore();
}

QImage LoadBitmapFace(UINT id) {
    return LoadFaceOrPlaceholder(id, u"bitmap");
}

void GreyFace(QImage& face) {
    if (face.isNull()) return;
    // Greyed where it stands: a face just drawn, or the one a button showed, is not copied.
    const QImage::Format format = face.format();
    // Any other format is converted so that every scanline can be read as QRgb values.
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
        format != QImage::Format_RGB32)
        face.convertTo(QImage::Format_ARGB32_Premultiplied);
    const bool premultiplied = face.format() == QImage::Format_ARGB32_Premultiplied;
    // qGray needs unpremultiplied colour, so premultiplied pixels are unpremultiplied before use
    // and premultiplied again on write.
    const auto plain = [premultiplied](QRgb pixel) {
        return premultiplied ? qUnpremultiply(pixel) : pixel;
    };
    qint64 sum = 0;
    for (int y = 0; y < face.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        for (int x = 0; x < face.width(); ++x)
            sum += qGray(plain(line[x]));
    }
    const int mean = int(sum / (qint64(face.width()) * face.height()));
    for (int y = 0; y < face.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < face.width(); ++x) {
            const QRgb pixel = plain(line[x]);
            // Each grey is averaged with the mean, halving contrast around it. With a mean of 100,
            // a grey of 200 becomes 150 and 0 becomes 50; alpha is kept.
            const int g = (qGray(pixel) + mean) / 2;
            const QRgb grey = qRgba(g, g, g, qAlpha(pixel));
            line[x] = premultiplied ? qPremultiply(grey) : grey;
        }
    }
}

QSize CSkinFace::Choose(UINT id, bool greyed) {
    // The face already drawn for this choice turns grey where it stands, without drawing it again.
    if (greyed && !m_greyed && m_drawn && id == m_id && m_language == g_nLanguage.load() &&
        !m_image.isNull()) {
        // This greys the loaded image itself, so no reload or copy is made.
        GreyFace(m_image);
        m_greyed = true;
        return m_image.size();
    }
    m_id = id;
    m_greyed = greyed;
    // The language is captured at the choice, so Image loads in it even if g_nLanguage changes
    // later.
    m_language = g_nLanguage.load();
    m_image = QImage();
    // Clearing m_drawn defers loading to the next Image call.
    m_drawn = false;
    return FaceSizeOf(m_id, u"bitmap", m_language);
}

const QImage& CSkinFace::Image() {
    if (!m_drawn) {
        m_image = LoadFaceOrPlaceholder(m_id, u"bitmap", m_language);
        if (m_greyed) GreyFace(m_image);
        m_drawn = true;
    }
    return m_image;
}
