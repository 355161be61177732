#pragma once

#include "Wnd.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <optional>

// The link indicator: a button that shows the state of the device link as a caption on a dark
// face and blinks red while the link is down. A check-box style is drawn as a plain check box, a
// radio style not at all.
class CShow_Link : public CWnd<QAbstractButton> {
public:
    static constexpr UINT kBlinkTimer = 1000;
    static constexpr int kBlinkPeriodMs = 1001;

    enum class Kind { Push, Check, Radio };

    explicit CShow_Link(QWidget* parent = nullptr);

    void StartBlink();
    void StopBlink();
    void SetCaption(const QString& caption);
    // The caption font; nullptr draws in the widget's own font.
    void SetFont(const QFont* pFont);

    Kind GetKind() const;
    bool IsBlinking() const { return m_bBlink; }
    int GetPhase() const { return m_nPhase; }
    // The colour the caption is drawn in now.
    QColor CaptionColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnTimer(UINT id) override;

private:
    void PaintCheckBox(QPainter& painter);

    QColor m_crSteady{250, 250, 250};
    QColor m_crBlink[2] = {QColor(250, 250, 250), QColor(255, 0, 0)};
    QColor m_crBack{76, 76, 76};
    std::optional<QFont> m_font;
    bool m_bBlink = false;
    int m_nPhase = 0;
};
