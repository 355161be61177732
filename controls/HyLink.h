#pragma once

#include "Wnd.h"

#include <QColor>
#include <QString>
#include <functional>

// A label that changes colour under the pointer and, when clicked, opens its own text (an address
// or a file) with the desktop.
class CHyLink : public CWnd<QWidget> {
public:
    // Show command the link asks the opened program for: minimised.
    static constexpr int SW_SHOWMINIMIZED = 2;
    // Opens a target ("open" verb) with a show command; the default asks the desktop.
    using ShellOpener = std::function<void(const QString& target, int showCmd)>;

    explicit CHyLink(QWidget* parent = nullptr);

    // Replaces the opener of every link; an empty one restores the desktop's.
    static void SetShellOpener(ShellOpener opener);

    bool IsHovering() const { return m_bHover; }
    QColor GetNormalColor() const { return m_crNormal; }
    QColor GetHoverColor() const { return m_crHover; }
    QColor GetBackColor() const { return m_crBack; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnClicked();

    bool m_bHover = false;
    QColor m_crNormal{0, 0, 0};
    QColor m_crHover{255, 0, 0};
    QColor m_crBack{229, 229, 229};
};
