/*
 * Converts between the registry's values, keyed by slash-separated names, and INI text in the
 * toolkit's escaped form. Print puts each key in the section named by its part before the first
 * '/', and writes names through PrintKey and values through PrintValue and PrintText. Those escape
 * and quote whatever the reader would otherwise split or trim. Parse walks the text one logical
 * line at a time with NextLine and takes each section header as the prefix of the keys after it.
 * It undoes the escapes with ParseKey and ValueParser, and TextValue then maps the '@' forms back
 * to texts, bytes or no value.
 */
#include "RegistryText.h"

#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

using RegistryText::Values;

bool IsHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char16_t c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

char HexUpper(uint value) {
    return "0123456789ABCDEF"[value & 0xF];
}

bool IsIniSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// --- Printing ---------------------------------------------------------------------------------

// A key or section name: letters, digits, '_', '-' and '.' as they are, '/' as '\', every other
// character as %XX or %UXXXX.
void PrintKey(QByteArray& out, QStringView key) {
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        // '/' becomes '\' and ParseKey turns '\' back into '/'. '%' itself is not plain and prints
        // as %25, so a literal percent sign survives the round trip. Each UTF-16 unit is written
        // on its own, so U+4E2D prints as %U4E2D.
        if (c == '/') {
            out += '\\';
        } else if (plain) {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += HexUpper(c >> 4);
            out += HexUpper(c);
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HexUpper(c >> shift);
        }
    }
}

// A text in UTF-8 with C escapes for the control characters, '"' and '\', in quotes when it holds
// ';', ',' or '=' or begins or ends with a blank. `utf8` is false for the toolkit's byte arrays,
// whose bytes above 126 are escaped instead.
void PrintText(QByteArray& out, const QString& text, bool utf8 = true) {
    constexpr struct {
        char16_t c;
        const char* escape;
    } kEscapes[] = {{'\a', "\\a"}, {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"}, {'\r', "\\r"},
                    {'\t', "\\t"}, {'\v', "\\v"}, {'"', "\\\""}, {'\\', "\\\\"}};
    const qsizetype start = out.size();
    bool quote = false;
    bool escapeHexDigit = false; // after a numeric escape a hex digit would join it
    QStringEncoder encoder(QStringEncoder::Utf8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // Outside quotes, a ';' ends the line for NextLine and a ',' splits a list for
        // ValueParser, so one of these anywhere makes the whole text quoted.
        quote = quote || c == ';' || c == ',' || c == '=';
        // After "\x1" or "\0" the reader keeps taking digits, so a following hex digit is written
        // as an escape itself. The continue leaves the flag set, because the next digit would join
        // that escape too: the text "\x01AB" prints as \x1\x41\x42.
        if (escapeHexDigit && IsHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        const auto* named = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [c](const auto& e) { return e.c == c; });
        if (c == 0) {
            out += "\\0";
            escapeHexDigit = true;
        } else if (named != std::end(kEscapes)) {
            out += named->escape;
        } else if (c <= 0x1F || (c >= 0x7F && !utf8)) {
            // A control character with no named escape, and for byte arrays every byte from 0x7F
            // up, is written as \x with lowercase hex and no padding, so 0x1F gives \x1f.
            out += "\\x" + QByteArray::number(c, 16);
            escapeHexDigit = true;
        } else if (utf8) {
            out += encoder(QStringView(&qc, 1));
        } else {
            out += char(c);
        }
    }
    // ValueParser drops unquoted blanks at both ends, so a text that begins or ends with a space
    // is quoted. Tabs and line breaks are already escapes by this point.
    if (quote || (out.size() > start && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void PrintValue(QByteArray& out, const QVariant& value) {
    if (!value.isValid()) {
        out += "@Invalid()";
    } else if (value.metaType().id() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        // An empty list prints as "@Invalid()", which reads back as no value rather than as an
        // empty list.
        if (list.isEmpty()) out += "@Invalid()";
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0) out += ", ";
            PrintText(out, list[i].startsWith(u'@') ? u'@' + list[i] : list[i]);
        }
    } else if (value.metaType().id() == QMetaType::QByteArray) {
        // Bytes are carried one per character as Latin-1 and printed without UTF-8, so bytes above
        // 126 become \x escapes. TextValue turns the inner text back into bytes with toLatin1.
        PrintText(out, "@ByteArray(" + QString::fromLatin1(value.toByteArray()) + ')', false);
    } else {
        const QString text = value.toString();
        // Doubling a leading '@' keeps a text such as "@Invalid()" from reading back as one of the
        // toolkit's forms: it prints as "@@Invalid()" and reads back unchanged.
        PrintText(out, text.startsWith(u'@') ? u'@' + text : text);
    }
}

// --- Parsing ----------------------------------------------------------------------------------

// One line of the file from `at` on: its start and end (without the line break), and where its
// first '=' outside quotes is (-1: none). A '\' takes the next character with it, line breaks
// included; a text in quotes may run over line breaks; a ';' at the start of a line makes it a
// comment, elsewhere outside quotes it ends the line. False at the end of the text.
struct IniLine {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

bool NextLine(QByteArrayView text, qsizetype& at, IniLine& line) {
    const qsizetype size = text.size();
    line = IniLine{};
    line.start = at;
    while (line.start < size && IsIniSpace(text[line.start]))
        ++line.start;
    qsizetype i = line.start;
    bool inQuotes = false;
    while (i < size) {
        const char c = text[i++];
        if (c == '=') {
            if (!inQuotes && line.equals < 0) line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = text[i++];
                if (i < size &&
                    ((escaped == '\n' && text[i] == '\r') || (escaped == '\r' && text[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            // This is a comment: the rest of the physical line and the blanks after it are
            // skipped, and the line starts again after them.
            if (i == line.start + 1) {
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < size && IsIniSpace(text[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                // A ';' later in the line ends it. `at` stays on the ';', which the next call
                // finds at its start and skips as a comment.
                --i;
                break;
            }
        }
    }
    at = i;
    line.end = i;
    return line.end > line.start;
}

QString ParseKey(QByteArrayView bytes) {
    const QString text = QString::fromUtf8(bytes);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == text.size() - 1) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = text[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code = first + digits <= text.size()
                                ? QStringView(text).sliced(first, digits).toUShort(&ok, 16)
                                : 0;
        // A '%' is kept as a literal when it is the last character, is followed by too few digits,
        // or is followed by digits toUShort rejects. So "%2" at the end stays "%2", "%41" gives
        // 'A' and "%U4E2D" gives U+4E2D.
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

// A value's text: blanks around it dropped (not those in quotes or escaped), quotes and escapes
// undone; texts separated by commas outside quotes make a list.
struct ParsedText {
    QString text;
    std::optional<QStringList> list;
};

// Walks a value's text once, building the current item in m_current, and each comma outside quotes
// closes an item into a list. Trailing blanks are chopped only back to m_nChopLimit, which moves
// past every leading blank, escape and closing quote. An item that had quotes is not chopped at
// all.
class ValueParser {
public:
    explicit ValueParser(QStringView text) : m_text(text) {}

    // For `a , "b c" ` the first item is chopped to "a" at the comma. The quoted "b c" keeps its
    // inner blank, and the blank after the closing quote is skipped, giving the list ["a", "b c"].
    ParsedText Run() {
        SkipBlanks();
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == u'\\') {
                Escape();
            } else if (c == u'"') {
                ++m_at;
                m_bQuoted = true;
                m_bInQuotes = !m_bInQuotes;
                if (!m_bInQuotes) SkipBlanks();
            } else if (c == u',' && !m_bInQuotes) {
                EndListItem();
            } else {
                Plain();
            }
        }
        if (!m_bQuoted) ChopBlanks();
        if (m_result.list) m_result.list->append(m_current);
        m_result.text = m_current;
        return m_result;
    }

private:
    void SkipBlanks() {
        while (m_at < m_text.size() && (m_text[m_at] == u' ' || m_text[m_at] == u'\t'))
            ++m_at;
        m_nChopLimit = m_current.size();
    }
    void ChopBlanks() {
        while (m_current.size() > m_nChopLimit &&
               (m_current.back() == u' ' || m_current.back() == u'\t'))
            m_current.chop(1);
    }
    void EndListItem() {
        if (!m_bQuoted) ChopBlanks();
        if (!m_result.list) m_result.list.emplace();
        m_result.list->append(m_current);
        m_current.clear();
        m_bQuoted = false;
        ++m_at;
        SkipBlanks();
    }
    void Plain() {
        qsizetype end = m_at + 1;
        while (end < m_text.size() && m_text[end] != u'\\' && m_text[end] != u'"' &&
               m_text[end] != u',')
            ++end;
        m_current += m_text.sliced(m_at, end - m_at);
        m_at = end;
    }
    // A number of the digits `isDigit` accepts, in `base`.
    void Numeric(int base, bool (*isDigit)(char16_t)) {
        // Only the low 16 bits are kept, one UTF-16 unit per escape, so "\x41" and the octal
        // "\101" both give 'A'.
        uint value = 0;
        while (m_at < m_text.size() && isDigit(m_text[m_at].unicode()))
            value = value * uint(base) + uint(HexValue(m_text[m_at++].unicode()));
        m_current += QChar(char16_t(value & 0xFFFF));
    }
    void Escape() {
        constexpr struct {
            char16_t code;
            char16_t c;
        } kEscapes[] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                        {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                        {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        // A '\' at the very end adds nothing. The same holds for an unknown escape such as "\q",
        // or for "\x" without a hex digit: both characters are dropped.
        if (++m_at >= m_text.size()) return;
        const char16_t code = m_text[m_at++].unicode();
        const auto* named = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [code](const auto& e) { return e.code == code; });
        if (named != std::end(kEscapes)) {
            m_current += QChar(named->c);
        } else if (code == 'x' && m_at < m_text.size() && IsHexDigit(m_text[m_at].unicode())) {
            Numeric(16, IsHexDigit);
        } else if (code >= '0' && code <= '7') {
            --m_at;
            Numeric(8, [](char16_t c) { return c >= '0' && c <= '7'; });
        } else if ((code == '\n' || code == '\r') && m_at < m_text.size()) {
            // A line break escaped: the line goes on.
            const char16_t next = m_text[m_at].unicode();
            if ((next == '\n' || next == '\r') && next != code) ++m_at;
        }
        // An escaped blank such as "\t" at the end of an unquoted value stays, because chopping
        // stops at this point.
        m_nChopLimit = m_current.size();
    }

    QStringView m_text;
    qsizetype m_at = 0;
    qsizetype m_nChopLimit = 0;
    QString m_current;
    ParsedText m_result;
    bool m_bQuoted = false;
    bool m_bInQuotes = false;
};

// A text as a value: "@@" stands for a text that begins with '@'; "@String(...)",
// "@ByteArray(...)" and "@Invalid()" are the toolkit's forms of a text, bytes and no value.
QVariant TextValue(const QString& text) {
    if (!text.startsWith(u'@')) return text;
    if (text.endsWith(u')')) {
        // The lengths 8 and 11 skip "@String(" and "@ByteArray(", and chopped(1) drops the ')'.
        // Any other '@' text, such as "@Variant(...)", stays as it is unless it starts with "@@".
        if (text.startsWith(QLatin1String("@String("))) return text.sliced(8).chopped(1);
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return text.sliced(11).chopped(1).toLatin1();
        if (text == QLatin1String("@Invalid()")) return QVariant();
    }
    return text.startsWith(QLatin1String("@@")) ? text.sliced(1) : text;
}

QVariant ParseValue(QByteArrayView bytes) {
    const QString text = QString::fromUtf8(bytes);
    ParsedText parsed = ValueParser(text).Run();
    if (!parsed.list) return TextValue(parsed.text);
    QStringList list;
    for (const QString& item : *parsed.list)
        list.append(TextValue(item).toString());
    return list;
}

} // namespace

Values RegistryText::Parse(QByteArrayView text) {
    if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3); // a byte order mark
    Values values;
    QString section; // with its '/', empty for [General]
    IniLine line;
    for (qsizetype at = 0; NextLine(text, at, line);) {
        const QByteArrayView body = text.sliced(line.start, line.end - line.start);
        // A header runs to its ']' or, without one, to the end of the line. "General" in any case
        // means no prefix, and "%General" stands for a section literally named General, as Print
        // writes it.
        if (body.startsWith('[')) {
            const qsizetype close = body.indexOf(']');
            const QByteArray name =
                (close < 0 ? body.sliced(1) : body.sliced(1, close - 1)).toByteArray().trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                section = ParseKey(name) + u'/';
            continue;
        }
        if (line.equals < 0) continue; // not a value
        // The key is the bytes before the first '=' outside quotes, trimmed, and the value is
        // everything after that '=', parsed as text.
        const QByteArrayView key = body.first(line.equals - line.start).trimmed();
        if (key.isEmpty()) continue;
        values.insert(section + ParseKey(key),
                      ParseValue(body.sliced(line.equals - line.start + 1)));
    }
    return values;
}

QByteArray RegistryText::Print(const Values& values) {
    // The keys by section, each in its order.
    QMap<QString, QList<Values::const_iterator>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }
    QByteArray out;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!out.isEmpty()) out += '\n';
        QByteArray name;
        PrintKey(name, section.key());
        // The empty section name is written as [General]. A section really named "general" in any
        // case gets a '%', so Parse does not take it for the keyless section.
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name.prepend('%');
        out += '[' + name + "]\n";
        for (const Values::const_iterator& it : section.value()) {
            const qsizetype skip = section.key().isEmpty() ? 0 : section.key().size() + 1;
            PrintKey(out, QStringView(it.key()).sliced(skip));
            out += '=';
            PrintValue(out, it.value());
            out += '\n';
        }
    }
    return out;
}
