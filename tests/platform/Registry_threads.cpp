#include "Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// The communication thread records the device it opens while the user-interface thread writes its
// own settings: no write may be lost.
TEST(RegistryThreads, ConcurrentWritersKeepEveryValue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Registry::SetStorageFile(dir.filePath("registry.ini"));
    const QString app = "Software\\ORVEKT9Z_QGIM-AV1.00_GB2312.exe";
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            CRegKey key(app + "\\Key" + QString::number(t));
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(key.SetString("/dev/hidraw" + QString::number(i), QString::number(t)));
        });
    for (std::thread& w : writers)
        w.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(CRegKey(app + "\\Key" + QString::number(t)).ValueNames().size(), 20) << t;
    Registry::SetStorageFile(QString());
}
