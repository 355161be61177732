#pragma once

#include "Dialog.h"
#include "ToolTipCtrl.h"

#include <QImage>
#include <QRect>
#include <array>

// The marker of one output that the mixer holds, one per output. Nothing creates its window: what
// the program uses are its three hooks, which do nothing. Should a window be created, it shows
// the current or the other bitmap and keeps its own keys.
class CRouteMixCom : public CDialog {
public:
    static constexpr int IDD = 966;
    static constexpr UINT kMsgCopy = 1228;
    static constexpr UINT kMsgPaste = 1229;

    explicit CRouteMixCom(QWidget* parent = nullptr);

    // After a language switch, before and after the current output changes: they change nothing.
    void OnLanguageChanged() {}
    void OnChannelLeave() {}
    void OnChannelEnter() {}

    int m_nOutput = 0;
    QImage m_bmpOther;
    QImage m_bmpCurrent;
    std::array<QRect, 13> m_rcItems{};
    CToolTipCtrl m_toolTipMarker;
    int m_bSelected = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void OnLButtonDown(const QPoint& point);
    bool event(QEvent* event) override;

private:
    // Ctrl+C and Ctrl+V, Enter, Escape and Tab; true when the key is taken here.
    bool PreTranslateKey(QKeyEvent* event);
};
