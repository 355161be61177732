#include "SkinCommon.h"

#include "Artwork.h"
#include "LinkState.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

int ButtonKindFromStyle(DWORD style) {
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
    result.align = CaptionAlignFromStyle(style, result.align);
    result.kind = ButtonKindFromStyle(style);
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

QImage GreyedFace(const QImage& face) {
    if (face.isNull()) return face;
    QImage grey = face.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        for (int x = 0; x < grey.width(); ++x)
            sum += qGray(line[x]);
    }
    const int mean = int(sum / (qint64(grey.width()) * grey.height()));
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = (qGray(line[x]) + mean) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey;
}

QSize CSkinFace::Choose(UINT id, bool greyed) {
    m_id = id;
    m_greyed = greyed;
    m_language = g_nLanguage.load();
    m_image = QImage();
    m_drawn = false;
    return FaceSizeOf(m_id, u"bitmap", m_language);
}

const QImage& CSkinFace::Image() {
    if (!m_drawn) {
        m_image = LoadFaceOrPlaceholder(m_id, u"bitmap", m_language);
        if (m_greyed) m_image = GreyedFace(m_image);
        m_drawn = true;
    }
    return m_image;
}
