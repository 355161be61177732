#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

// A tool-tip control: once created, each tool added (a window and its text) shows its text when
// the pointer rests on the window. Before Create nothing is added.
class CToolTipCtrl {
public:
    struct Tool {
        QPointer<QWidget> window;
        QString text;
    };

    void Create(QWidget* owner) { m_pOwner = owner; }
    bool IsCreated() const { return m_pOwner != nullptr; }
    void AddTool(QWidget* window, const QString& text) {
        if (!IsCreated() || !window) return;
        window->setToolTip(text);
        m_tools.push_back({window, text});
    }
    // Mouse messages of the tools; the toolkit follows the pointer by itself.
    void RelayEvent(QEvent*) {}
    const std::vector<Tool>& Tools() const { return m_tools; }

private:
    QPointer<QWidget> m_pOwner;
    std::vector<Tool> m_tools;
};
