/*
 * Shows one self-deleting splash bitmap centred on the primary screen. ShowSplashScreen creates it
 * only when enabled and when none shows. Create loads the image, shows it and starts the timer.
 * HideSplashScreen, reached by the timer or by any key or mouse press in the program, closes it
 * and repaints the parent.
 */
#include "Splash.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QScreen>

bool CSplashWnd::c_bShowSplashWnd = false;
QPointer<CSplashWnd> CSplashWnd::c_pSplashWnd;

CSplashWnd::CSplashWnd(QWidget* parent)
    : CWnd<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_pParent(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
}

void CSplashWnd::EnableSplashScreen(bool enable) {
    c_bShowSplashWnd = enable;
}

bool CSplashWnd::ShowSplashScreen(int timeoutMs, const QString& bitmapFile, QWidget* parent) {
    // The QPointer clears itself when the splash is deleted, so a closed splash never blocks the
    // next one.
    if (!c_bShowSplashWnd || c_pSplashWnd || bitmapFile.isEmpty()) return false;
    auto* splash = new CSplashWnd(parent);
    if (!splash->Create(bitmapFile, timeoutMs)) {
        qDebug("Failed to create splash screen.");
        delete splash;
        return false;
    }
    c_pSplashWnd = splash;
    return true;
}

bool CSplashWnd::Create(const QString& bitmapFile, int timeoutMs) {
    if (!m_bitmap.load(bitmapFile) || m_bitmap.isNull()) return false;
    setFixedSize(m_bitmap.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Any key or mouse button anywhere in the program ends the splash.
    qApp->installEventFilter(this);
    show();
    SetTimer(kTimerId, timeoutMs);
    return true;
}

void CSplashWnd::HideSplashScreen() {
    CSplashWnd* splash = c_pSplashWnd;
    if (!splash) return;
    // Cleared before closing, so a re-entrant call returns at the null check instead of closing
    // twice.
    c_pSplashWnd = nullptr;
    qApp->removeEventFilter(splash);
    // Copied first because close deletes the splash and its member with it.
    QPointer<QWidget> parent = splash->m_pParent;
    splash->close(); // deletes it
    if (parent) parent->update();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_bitmap);
}

void CSplashWnd::OnTimer(UINT id) {
    if (id == kTimerId) HideSplashScreen();
}

bool CSplashWnd::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplashScreen();
        break;
    default:
        break;
    }
    // False lets the key or click still reach its own target.
    return false;
}
