// Writes the program's default data file (res/data/DefaultData.kvna) from the start-up data:
//   make_default_data <path>
#include "DefaultDataFile.h"
#include "ParamImage.h"

#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    // The start-up data must be initialised before the file is built from it.
    InitAllData();
    const QByteArray bytes = BuildDefaultDataFile();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // QSaveFile replaces the target only on commit, so an empty build or any failed step leaves an
    // existing file untouched and exits with 1; a wrong argument count exits with 2.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
