#pragma once

#include <QByteArray>

// The program's default data, which the factory reset loads: the whole-machine file our writer
// makes of the start-up data (the current and six stored images and the system blocks as
// InitAllData leaves them), with a fixed upload time so that it is the same on every build,
// scrambled as saved. The program carries it as resource "JSON" 1341 (res/data/); the generator
// presets/tools/MakeDefaultData.cpp writes it again.
inline constexpr const char* kDefaultDataUploadTime = "2021-09-29 00:00:00";

// The file's bytes of the data as they stand: call it on the start-up data.
QByteArray BuildDefaultDataFile();
