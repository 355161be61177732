/*
 * Translates DT_ format bits into Qt alignment and text flags, strips '&' mnemonics and elides
 * single lines. It then either draws the text or, with DT_CALCRECT, only measures it.
 */
#include "DrawTextFlags.h"

#include <QFontMetrics>
#include <QPainter>

int TextFlagsFromDT(UINT format) {
    int flags = 0;
    // DT_CENTER wins when both horizontal bits are set; neither gives left.
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;

    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        // Multi-line text always starts at the top; DT_VCENTER and DT_BOTTOM are ignored here.
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    return flags;
}

QString TextForDT(const QString& text, UINT format) {
    if (format & DT_NOPREFIX) return text;
    QString shown;
    shown.reserve(text.size());
    // Each lone '&' is dropped and "&&" becomes one '&': "A&&B&c" shows as "A&Bc", and a trailing
    // '&' vanishes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

namespace {
QString Elided(const QFontMetrics& metrics, const QString& text, int width, UINT format) {
    if (!(format & DT_SINGLELINE)) return text;
    if (format & DT_PATH_ELLIPSIS) return metrics.elidedText(text, Qt::ElideMiddle, width);
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}
} // namespace

QRect DrawText(QPainter& painter, const QString& text, const QRect& rect, UINT format) {
    const int flags = TextFlagsFromDT(format);
    const QFontMetrics metrics(painter.font());
    const QString shown = Elided(metrics, TextForDT(text, format), rect.width(), format);
    if (format & DT_CALCRECT) {
        // Measures in a box of rect's width and a height of 2^20 so the text never runs out of
        // room. The centring and right or bottom alignment are removed so the box is measured from
        // its top-left.
        const QRect bounds = metrics.boundingRect(
            QRect(rect.topLeft(), QSize(rect.width(), 1 << 20)),
            flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom),
            shown);
        return QRect(rect.topLeft(), bounds.size());
    }
    QRect used;
    painter.drawText(rect, flags, shown, &used);
    return used;
}
