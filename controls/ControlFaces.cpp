#include "ControlFaces.h"

#include "ResourceRegistry.h"

#include <QPainter>
#include <mutex>

void RegisterControlFaces() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (unsigned id :
             {kFaceThumbDisabled, kFaceSpinIdle, kFaceSpinLeft, kFaceSpinActive, kFaceSpinRight}) {
            ResourceRegistry& registry = ResourceRegistry::Instance();
            if (!registry.Lookup(id, u"bitmap", 1) && !registry.Lookup(id, u"bitmap", 0))
                registry.Register(id, u"bitmap", QStringLiteral(":/controls/faces/%1.svg").arg(id));
        }
    });
}

bool LoadControlBitmap(unsigned id, QImage& image) {
    return id != 0 && LoadImageFromResource(id, u"bitmap", image);
}

void DrawMissingBitmap(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.fillRect(rect, QColor(64, 64, 72));
    painter.setPen(QPen(QColor(230, 80, 80), 1));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.topRight());
    painter.restore();
}
