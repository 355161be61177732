#pragma once

// Archive round trips in memory: an object's Serialize stores into a byte array, and loads from
// one; and the check of an archive's byte layout.

#include "Archive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

// One archived filter: ten 32-bit fields and two doubles.
inline constexpr int kFilterArchiveBytes = 48;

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

// The archive is the fields `headHex` gives, byte for byte, then a bank of `filters` filters.
inline void ExpectFieldsThenBank(const QByteArray& archive, const char* headHex, int filters) {
    const QByteArray head = QByteArray::fromHex(headHex);
    EXPECT_EQ(archive.size(), head.size() + filters * kFilterArchiveBytes);
    EXPECT_EQ(archive.left(head.size()).toHex(), head.toHex());
}
