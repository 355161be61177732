#pragma once

#include "ControlFixture.h"
#include "GridNotify.h"

#include <QLineEdit>
#include <vector>

// A focusable parent for cell editors that keeps a copy of every end-of-edit notification (the
// record lives only while the editor sends it).
class EditOwner : public ControlPanel {
public:
    EditOwner() {
        setFocusPolicy(Qt::StrongFocus);
        other = new QLineEdit(this);
        other->setGeometry(200, 150, 100, 20);
        ShowActive();
    }
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_NOTIFY) ends.push_back(*reinterpret_cast<const GridDispInfo*>(lParam));
        return ControlPanel::OnMessage(msg, wParam, lParam);
    }
    std::vector<GridDispInfo> ends;
    QLineEdit* other; // somewhere else for the focus to go
};
