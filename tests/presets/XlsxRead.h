#pragma once

// Reads back an .xlsx workbook for the tests: the zip members (stored or deflated, through zlib),
// the sheet names of the workbook and the text cells of a sheet through its shared strings.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <vector>
#include <zlib.h>

namespace xlsx_read {

inline quint32 Le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

inline QByteArray Inflate(const QByteArray& raw, quint32 size) {
    QByteArray out(qsizetype(size), '\0');
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return {};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = uInt(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// Every member of the zip file by name; empty when it is no zip.
inline std::map<QString, QByteArray> Unzip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray zip = file.readAll();
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) return {};
    std::map<QString, QByteArray> members;
    qsizetype at = Le(zip, end + 16, 4);
    for (quint32 n = Le(zip, end + 10, 2); n > 0 && Le(zip, at, 4) == 0x02014b50; --n) {
        const quint32 method = Le(zip, at + 10, 2), packed = Le(zip, at + 20, 4);
        const quint32 size = Le(zip, at + 24, 4), nameLen = Le(zip, at + 28, 2);
        const qsizetype local = Le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        const qsizetype data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        members[name] = method == 8 ? Inflate(raw, size) : raw;
        at += 46 + nameLen + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    }
    return members;
}

// The name attributes of the workbook's sheets.
inline std::vector<QString> SheetNames(const QByteArray& workbookXml) {
    std::vector<QString> names;
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            names.push_back(xml.attributes().value("name").toString());
    }
    return names;
}

// The texts of the shared string table, in order.
inline std::vector<QString> SharedStrings(const QByteArray& stringsXml) {
    std::vector<QString> strings;
    QXmlStreamReader xml(stringsXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") strings.emplace_back();
        if (xml.isStartElement() && xml.name() == u"t") strings.back() += xml.readElementText();
    }
    return strings;
}

// The sheet's text cells as rows of columns ("" where a cell is missing).
inline std::vector<std::vector<QString>> SheetTexts(const QByteArray& sheetXml,
                                                    const std::vector<QString>& strings) {
    std::vector<std::vector<QString>> rows;
    QXmlStreamReader xml(sheetXml);
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"c") ref = xml.attributes().value("r").toString();
        if (xml.name() != u"v") continue;
        int col = 0;
        qsizetype i = 0;
        for (; i < ref.size() && ref[i].isLetter(); ++i)
            col = col * 26 + (ref[i].unicode() - 'A' + 1);
        const int row = ref.mid(i).toInt() - 1;
        if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
        auto& cells = rows[size_t(row)];
        if (cells.size() < size_t(col)) cells.resize(size_t(col));
        cells[size_t(col) - 1] = strings.at(size_t(xml.readElementText().toInt()));
    }
    return rows;
}

} // namespace xlsx_read
