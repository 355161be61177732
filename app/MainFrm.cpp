/*
 * Implements the fixed-size, borderless main window. The constructor fixes the size and puts a
 * client widget into the layout. LoadFrame sets the title and icon, centres the window and starts
 * watching the primary screen. A change in the screen's geometry becomes a WM_DISPLAYCHANGE sent
 * to the window itself, which OnMessage handles by moving back to (0, 0). MDIMaximizeActive puts
 * the active child frame into the client widget's layout. resizeEvent renames the window and
 * reapplies its shape mask after each resize.
 */
#include "MainFrm.h"

#include "Artwork.h"
#include "ChildFrm.h"
#include "ResourceRegistry.h"
#include "TOLMAR.h"
#include "Texts.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

CMainFrame::CMainFrame() : CWnd<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    // Made at (0, 0) at its fixed size; nothing can resize it.
    setGeometry(QRect(QPoint(0, 0), kFrameSize));
    setFixedSize(kFrameSize);
    m_pClient = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pClient);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(int resourceId) {
    // Only the main frame's resource id is accepted.
    if (resourceId != CTOLMARApp::kMainFrameId) return false;
    setWindowTitle(QString(ProductTitle));
    SetSmallIcon(resourceId);
    CenterWindow();
    // Every change of the screen's geometry (a new display mode, another screen) puts the window
    // back at the top-left corner.
    WatchScreen(QGuiApplication::primaryScreen());
    // When the primary screen changes, the watch moves to the new screen and the window is reset
    // as if the geometry had changed.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        WatchScreen(screen);
        OnScreenGeometryChanged();
    });
    return true;
}

void CMainFrame::SetSmallIcon(int iconId) {
    QImage image;
    if (LoadImageFromResource(iconId, u"png", image)) setWindowIcon(QPixmap::fromImage(image));
}

void CMainFrame::WatchScreen(QScreen* screen) {
    // The old screen's connections are removed first, so signals from two screens never both reach
    // the window. The QPointer becomes null if the screen goes away.
    if (m_pWatchedScreen) disconnect(m_pWatchedScreen, nullptr, this, nullptr);
    m_pWatchedScreen = screen;
    if (screen)
        connect(screen, &QScreen::geometryChanged, this, [this] { OnScreenGeometryChanged(); });
}

void CMainFrame::OnScreenGeometryChanged() {
    const QScreen* screen = m_pWatchedScreen;
    const QSize size = screen ? screen->geometry().size() : QSize();
    ::SendMessage(this, WM_DISPLAYCHANGE, screen ? screen->depth() : 0,
                  static_cast<LPARAM>(MAKEWPARAM(size.width(), size.height())));
}

// Centred on the screen's work area; a window larger than the area keeps to its left and top.
void CMainFrame::CenterWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    // Example: a work area of 1920 x 1040 at (0, 0) has its centre at (959, 519), so the top-left
    // is (318, 153), which is inside the clamps. On a 1024 x 768 area x is -130, then min(-130,
    // -259) gives -259, and max(0, -259) gives 0.
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    move(topLeft);
}

void CMainFrame::SetActiveChild(CChildFrame* frame) {
    m_pActive = frame;
}

void CMainFrame::MDIMaximizeActive() {
    if (!m_pActive) return;
    auto* layout = m_pClient->layout();
    if (!layout) {
        layout = new QVBoxLayout(m_pClient);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // The indexOf check stops the frame from being added twice when this is called again.
    if (layout->indexOf(m_pActive) < 0) layout->addWidget(m_pActive);
    m_pActive->SetMaximized(true);
    m_pActive->show();
    // Laid out at once, not at the next pass of the event loop.
    this->layout()->activate();
    layout->activate();
}

QRect CMainFrame::ShapeRect(const QSize& windowSize) {
    return QRect(QPoint(0, 0), windowSize)
        .adjusted(kShapeInset, kShapeInset, -kShapeInset, -kShapeInset);
}

LRESULT CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_SYSCOMMAND) {
        if (wParam == SC_MINIMIZE) showMinimized();
        if (wParam == SC_CLOSE) close();
        // Any other system command is answered 0 and does nothing.
        return 0;
    }
    // Any message other than WM_DISPLAYCHANGE returns 0 without an effect.
    if (msg != WM_DISPLAYCHANGE) return 0;
    setGeometry(QRect(QPoint(0, 0), kFrameSize));
    show();
    return 1;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    CWnd<QWidget>::resizeEvent(event);
    // The view mode is read atomically once for this check.
    const int mode = g_nViewMode.load();
    if (!isMinimized() && (mode == kViewModeMain || mode == kViewModeSecond))
        setWindowTitle(QString(ProductTitle));
    // The mask is rebuilt from the new size each time, so the shape follows the window.
    setMask(QRegion(ShapeRect(event->size())));
}
