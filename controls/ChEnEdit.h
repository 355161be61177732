#pragma once

#include "Wnd.h"

#include <QLineEdit>
#include <QString>

// A single-line edit for text that mixes Chinese (double-byte) and English (single-byte)
// characters as the device stores them (GB18030 bytes): every double-byte character starts on an
// even byte, so a space goes in first when the text before it has an odd byte count. With
// double-byte input refused, Chinese characters are ignored.
class CChEnEdit : public CWnd<QLineEdit> {
public:
    explicit CChEnEdit(QWidget* parent = nullptr);

    void SetAllowDbcs(bool bAllow) { m_bAllowDbcs = bAllow; }
    bool GetAllowDbcs() const { return m_bAllowDbcs; }

    // The byte length of the line without its selected characters.
    int UnselectedByteLength() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void InsertMixed(const QString& text);

    bool m_bAllowDbcs = true;
};

// True for a character of more than one byte in the device's text encoding.
bool IsDoubleByteChar(const QString& character);
