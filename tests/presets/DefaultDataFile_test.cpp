// The default data the program carries are what the generator makes of the start-up data today,
// and a file the whole-machine reader takes.
#include "DefaultDataFile.h"
#include "PresetFixture.h"
#include "ResourceRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(DefaultDataFile, TheCarriedFileIsTheGeneratorsAndReadsAsAWholeMachineFile) {
    const auto path = ResourceRegistry::Instance().Lookup(1341, u"JSON", 1);
    ASSERT_TRUE(path);
    QFile resource(*path);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray carried = resource.readAll();
    InitAllData();
    EXPECT_EQ(carried, BuildDefaultDataFile())
        << "res/data/DefaultData.kvna is stale: run make_default_data res/data/DefaultData.kvna";

    CJsonPreset reader;
    ASSERT_EQ(reader.ParseAllPresets(carried), 1);
    EXPECT_EQ(reader.Header().fileType, "complete");
    EXPECT_EQ(reader.Header().client[kCompanyBrand], "17");
    EXPECT_EQ(reader.Header().infoText[kInfoMachineType], "ORVEKR9Z");
    EXPECT_EQ(reader.Header().infoText[kInfoUploadTime], kDefaultDataUploadTime);
}
