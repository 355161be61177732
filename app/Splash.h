#pragma once

#include "Wnd.h"

#include <QImage>
#include <QPointer>
#include <QString>

// The splash window: a borderless pop-up that shows a bitmap file centred on the screen until its
// time-out, a key press or a mouse-button press. At most one exists; it deletes itself when it
// closes. Start-up enables it, but nothing in the program shows it.
class CSplashWnd : public CWnd<QWidget> {
public:
    static constexpr UINT kTimerId = 1;

    static void EnableSplashScreen(bool enable = true);
    static bool IsEnabled() { return c_bShowSplashWnd; }

    // Shows bitmapFile for timeoutMs milliseconds. Does nothing when disabled, when a splash is
    // already shown or when the file name is empty; a file that does not load as an image shows
    // nothing ("Failed to create splash screen." is traced). True when a splash now shows.
    static bool ShowSplashScreen(int timeoutMs, const QString& bitmapFile,
                                 QWidget* parent = nullptr);
    // The splash that shows, or nullptr.
    static CSplashWnd* Current() { return c_pSplashWnd; }

    // Closes the splash, if one shows, and repaints the main window.
    static void HideSplashScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnTimer(UINT id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    bool Create(const QString& bitmapFile, int timeoutMs);

    QImage m_bitmap;
    QPointer<QWidget> m_pParent;

    static bool c_bShowSplashWnd;
    static QPointer<CSplashWnd> c_pSplashWnd;
};
