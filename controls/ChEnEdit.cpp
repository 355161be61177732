/*
 * Takes typed keys and committed input-method text that contain double-byte characters and inserts
 * them one character at a time. A space goes in first where needed, so each double-byte character
 * lands on an even byte count in the device encoding. Other input goes to the line edit unchanged.
 */
#include "ChEnEdit.h"

#include "DataDefine.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStringList>
#include <algorithm>

namespace {

// The text as a list of whole characters (surrogate pairs kept together).
QStringList Characters(const QString& text) {
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by another unit takes two units; a lone one at the end stays
        // one.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters << text.mid(i, n);
        i += n - 1;
    }
    return characters;
}

bool HasDoubleByte(const QString& text) {
    const QStringList characters = Characters(text);
    return std::any_of(characters.begin(), characters.end(), IsDoubleByteChar);
}

} // namespace

bool IsDoubleByteChar(const QString& character) {
    return EncodeDeviceText(character).size() > 1;
}

CChEnEdit::CChEnEdit(QWidget* parent) : CWnd<QLineEdit>(parent) {}

int CChEnEdit::UnselectedByteLength() const {
    return int(EncodeDeviceText(text()).size() - EncodeDeviceText(selectedText()).size());
}

void CChEnEdit::InsertMixed(const QString& text) {
    for (const QString& character : Characters(text)) {
        if (!IsDoubleByteChar(character)) {
            insert(character);
            continue;
        }
        // Refused double-byte characters are dropped, while single-byte ones in the same text
        // still go in.
        if (!m_bAllowDbcs) continue;
        // Parity is taken over the whole line minus its selection, which insert replaces. For
        // example, a remaining 'a' of one byte is odd and gets a space first.
        if (UnselectedByteLength() % 2 != 0) insert(QStringLiteral(" "));
        insert(character);
    }
}

void CChEnEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() || !HasDoubleByte(event->text())) {
        CWnd<QLineEdit>::keyPressEvent(event);
        return;
    }
    InsertMixed(event->text());
    event->accept();
}

void CChEnEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() || !HasDoubleByte(event->commitString())) {
        CWnd<QLineEdit>::inputMethodEvent(event);
        return;
    }
    // The preedit and replacement range still reach the base class with an empty commit string, so
    // composition display keeps working while the commit goes through InsertMixed.
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    preedit.setCommitString({}, event->replacementStart(), event->replacementLength());
    CWnd<QLineEdit>::inputMethodEvent(&preedit);
    InsertMixed(event->commitString());
}

void CChEnEdit::focusOutEvent(QFocusEvent* event) {
    CWnd<QLineEdit>::focusOutEvent(event);
    if (m_bAllowDbcs) setText(text());
}
