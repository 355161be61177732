/*
 * A widget that places two skinned buttons at fixed rectangles and paints an optional background
 * image. A click on a button is sent to the top-level window as a WM_COMMAND carrying that
 * button's command id.
 */
#include "CaptionView.h"

#include "xSkinButton.h"

#include <QPainter>

CCaptionView::CCaptionView(QWidget* parent) : CWnd<QWidget>(parent) {
    m_btnFirst = new CxSkinButton(this);
    m_btnSecond = new CxSkinButton(this);
    // Each row pairs a button with its control id, its command and its rectangle. The loop applies
    // them.
    const struct {
        CxSkinButton* button;
        int id;
        int command;
        QRect rect;
    } buttons[] = {{m_btnFirst, IDC_FIRST, ID_VIEW_FIRST, QRect(20, 20, 120, 40)},
                   {m_btnSecond, IDC_SECOND, ID_VIEW_SECOND, QRect(160, 20, 120, 40)}};
    for (const auto& b : buttons) {
        b.button->SetDlgCtrlID(b.id);
        b.button->setGeometry(b.rect);
        // Each lambda captures its own command by value.
        QObject::connect(b.button, &QAbstractButton::clicked, this,
                         [this, command = b.command] { SendCommandToMainWindow(command); });
    }
}

void CCaptionView::SetBackground(const QImage& image) {
    m_background = image;
    update();
}

// The low word of wParam is the command and the high word is BN_CLICKED. For example, the first
// button sends 8000 in the low word.
void CCaptionView::SendCommandToMainWindow(int command) {
    ::SendMessage(window(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
}

void CCaptionView::paintEvent(QPaintEvent*) {
    // With no image set, nothing is painted.
    if (m_background.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_background);
}
