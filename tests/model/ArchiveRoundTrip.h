#pragma once

// Archive round trips in memory: an object's Serialize stores into a byte array, and loads from
// one.

#include "Archive.h"

#include <QBuffer>
#include <QByteArray>

template <typename T> QByteArray Store(T& object) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    object.Serialize(ar);
    return buffer.data();
}

template <typename T> void Load(T& object, const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(buffer, CArchive::load);
    object.Serialize(ar);
}
