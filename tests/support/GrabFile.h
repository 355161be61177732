#pragma once
// Picture tests write their grabs beside the test program, in the build folder, so that anyone can
// look at them; never into the current folder, which may be the sources.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

inline bool SaveGrab(const QImage& image, const QString& fileName) {
    return image.save(QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
}
