#pragma once

#include "Wnd.h"

#include <QColor>
#include <QString>

// An On/OFF indicator label: the state's text on the state's background, redrawn at once.
class CMuteStatic : public CWnd<QWidget> {
public:
    explicit CMuteStatic(QWidget* parent = nullptr);

    void SetState(bool bOn);
    bool GetState() const { return m_bOn; }
    void SetTextColors(const QColor& on, const QColor& off);
    void SetBackColors(const QColor& on, const QColor& off);
    void SetTexts(const QString& on, const QString& off);
    void SetFontSpec(int nHeight, int nWeight);
    // Records the flag and puts the texts back to "On" and "OFF".
    void SetDefaultTexts(bool bFlag);

    QString StateText() const { return m_bOn ? m_strOn : m_strOff; }
    QColor StateTextColor() const { return m_bOn ? m_crTextOn : m_crTextOff; }
    QColor StateBackColor() const { return m_bOn ? m_crBackOn : m_crBackOff; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bOn = true;
    bool m_bFlag = false;
    QString m_strOn = QStringLiteral("On");
    QString m_strOff = QStringLiteral("OFF");
    QColor m_crTextOn{255, 255, 255};
    QColor m_crTextOff{255, 0, 0};
    QColor m_crBackOn{100, 105, 109};
    QColor m_crBackOff{200, 201, 205};
    int m_nHeight = 16;
    int m_nWeight = 900;
};
