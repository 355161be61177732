#include "MixInPutCom.h"

CMixInPutCom::CMixInPutCom(QWidget* parent)
    : CPanelDialog({IDD, 7, QSize(995, 564), {}, {}}, parent) {}

void CMixInPutCom::ApplyLanguageToMarkers() {
    for (CRouteMixCom& marker : m_markers)
        marker.OnLanguageChanged();
}
