/*
 * Tests the view's output-map save and read against a real file on disk. A save goes through an
 * answered file dialog and writes a length-prefixed tag, the global speaker types and one
 * crossover record per output; a read loads them back into the globals. The helpers take copies of
 * the global speaker-type and crossover tables and overwrite both tables, so a read that restores
 * them, or leaves them untouched, can be told apart. MapFileAnswers answers every modal request
 * while it is in scope. The fixture gives each output distinct crossover bytes and each speaker
 * slot its own index, so bytes written to the wrong place show.
 */
#include "AfxMessageBox.h"
#include "AppTestSupport.h"
#include "ModalSeam.h"
#include "NamedPipe.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"

#include <QFile>
#include <QFileDialog>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace Settings;

namespace {
using MapSpeakerTypes = std::array<uint8_t, sizeof system_spk_type>;
using MapCrossovers = std::array<std::array<uint8_t, kUnitSize>, kOutCount>;

MapSpeakerTypes MapSpeakerTypesNow() {
    MapSpeakerTypes types;
    std::memcpy(types.data(), system_spk_type, types.size());
    return types;
}
MapCrossovers MapCrossoversNow() {
    MapCrossovers table;
    std::memcpy(table.data(), g_byCrossoverTable, sizeof g_byCrossoverTable);
    return table;
}
void ScrambleMapGlobals() {
    // Overwrites both tables with one fill byte, so a read must put back every byte for the later
    // comparison to pass.
    std::memset(system_spk_type, 0xEE, sizeof system_spk_type);
    std::memset(g_byCrossoverTable, 0xEE, sizeof g_byCrossoverTable);
}
QByteArray MapFileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty array, so the caller's size check fails instead of
    // reading garbage.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
void WriteMapFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fatal assertion here only leaves this helper, and the test then goes on with the file
    // unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the file dialog with `path` (cancels it when empty) and every box with IDOK.
struct MapFileAnswers {
    // answers is declared last, so boxes and filters already exist when the answerer is installed,
    // and the answerer is destroyed before them.
    explicit MapFileAnswers(QString path)
        : answers([this, path](const ModalRequest& request) {
              if (request.IsMessageBox()) {
                  boxes.push_back({request.text, request.helpId});
                  return IDOK;
              }
              auto* dialog = qobject_cast<QFileDialog*>(request.dialog);
              // A dialog that is not a file dialog is cancelled as well.
              if (!dialog || path.isEmpty()) return IDCANCEL;
              filters = dialog->nameFilters();
              dialog->selectFile(path);
              return IDOK;
          }) {}
    std::vector<std::pair<QString, int>> boxes;
    QStringList filters;
    ScopedModalAnswerer answers;
};

class MapFileTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        InitAllData();
        m_doc = std::make_unique<CTOLMARDoc>();
        m_view = std::make_unique<CTOLMARView>();
        m_view->SetDocument(m_doc.get());
        for (int k = 0; k < int(sizeof system_spk_type); ++k)
            system_spk_type[k] = uint8_t(k);
        // Distinct frequencies per output, so a record saved in the wrong place shows.
        for (int j = 0; j < kOutCount; ++j) {
            uint8_t record[kUnitSize];
            // Reads the whole record first, so only bytes 0 and 4 change and the rest keep their
            // defaults.
            m_doc->GetData().GetOutData(j)->GetCrossover(record);
            record[0] = uint8_t(20 + j);
            record[4] = uint8_t(200 + j);
            m_doc->GetData().GetOutData(j)->SetCrossover(record);
        }
    }
    void TearDown() override {
        m_view.reset();
        m_doc.reset();
        SettingsTest::TearDown();
    }
    std::unique_ptr<CTOLMARDoc> m_doc;
    std::unique_ptr<CTOLMARView> m_view;
};
} // namespace

TEST_F(MapFileTest, SavedFileHoldsTheTagTypesAndSwappedRecordsAndReadsBack) {
    const QString folder = MakeFolder("maps");
    {
        MapFileAnswers answers(folder + "/abc.JSSH");
        ASSERT_EQ(m_view->SaveOutputMapFile(), 1);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(answers.filters, QStringList{".jssh (*.jssh)"});
    }
    // The save adds ".jssh" although the chosen name ends in ".JSSH", so the extension check is
    // case-sensitive.
    const QString path = folder + "/abc.JSSH.jssh";
    const QByteArray bytes = MapFileBytes(path);
    // Layout checked below: 12 tag bytes, the speaker types from byte 12, then 8 bytes per output
    // from byte 28; twelve outputs give 28 + 96 = 124.
    ASSERT_EQ(bytes.size(), 124);
    // The leading 0x0b is the length of the 11 tag characters after it.
    EXPECT_EQ(bytes.left(12), QByteArray("\x0bTOLMAR0_Map"));
    const MapSpeakerTypes types = MapSpeakerTypesNow();
    const MapCrossovers table = MapCrossoversNow();
    EXPECT_EQ(std::memcmp(bytes.constData() + 12, types.data(), types.size()), 0);
    for (int j = 0; j < kOutCount; ++j) {
        SCOPED_TRACE(j);
        const auto* record = reinterpret_cast<const uint8_t*>(bytes.constData()) + 28 + 8 * j;
        uint8_t output[kUnitSize];
        m_doc->GetData().GetOutData(j)->GetCrossover(output);
        // The document's record equals row j of the global table, so the document's crossovers
        // live in that table.
        EXPECT_EQ(std::memcmp(output, table[size_t(j)].data(), kUnitSize), 0);
        for (const int i : {0, 1, 4, 5})
            EXPECT_EQ(record[i], table[size_t(j)][size_t(i)]) << i;
        // Within each record, bytes 2 and 3 and bytes 6 and 7 are stored swapped.
        for (const auto& [file, inTable] : {std::pair{2, 3}, {3, 2}, {6, 7}, {7, 6}})
            EXPECT_EQ(record[file], table[size_t(j)][size_t(inTable)]) << file;
    }
    // The remembered path is the folder, not the file.
    EXPECT_EQ(Value(kPcFile, "Map_Path"), folder);

    ScrambleMapGlobals();
    MapFileAnswers answers(path);
    ASSERT_EQ(m_view->ReadOutputMapFile(), 1);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(MapSpeakerTypesNow(), types);
    EXPECT_EQ(MapCrossoversNow(), table);
}

TEST_F(MapFileTest, RefusedFilesChangeNothingAndSayWhyInEitherLanguage) {
    const QString folder = MakeFolder("maps");
    {
        MapFileAnswers answers(folder + "/good.jssh");
        ASSERT_EQ(m_view->SaveOutputMapFile(), 1);
    }
    const QByteArray good = MapFileBytes(folder + "/good.jssh");
    QByteArray otherTag = good;
    // Changes the tag's last character.
    otherTag[11] = 'X';
    QByteArray longerTag = good;
    // A length byte of 12 claims a tag one byte longer than the one written.
    longerTag[0] = 12;
    struct MapRefusalCase {
        const char* name;
        QByteArray bytes;
    };
    const MapRefusalCase cases[] = {{"other tag", otherTag},
                                    {"tag length", longerTag},
                                    {"123 bytes", good.left(123)},
                                    {"tag only", good.left(12)},
                                    {"empty", QByteArray()}};
    // Each language has its own text and its own code, and both must appear in the box.
    for (const auto& [language, text, code] :
         {std::tuple{1, QString::fromUtf8("读输出配置错误!"), -2},
          {0, QStringLiteral("Read output map error!"), -3}}) {
        g_nLanguage.store(language);
        for (const MapRefusalCase& refusal : cases) {
            SCOPED_TRACE(refusal.name);
            const QString path = folder + "/" + refusal.name + ".jssh";
            WriteMapFileBytes(path, refusal.bytes);
            ScrambleMapGlobals();
            // The snapshot is taken after scrambling, so "nothing changed" means the scrambled
            // bytes are still there.
            const MapSpeakerTypes types = MapSpeakerTypesNow();
            const MapCrossovers table = MapCrossoversNow();
            MapFileAnswers answers(path);
            EXPECT_EQ(m_view->ReadOutputMapFile(), 0);
            EXPECT_EQ(answers.boxes, (std::vector<std::pair<QString, int>>{{text, code}}));
            EXPECT_EQ(MapSpeakerTypesNow(), types);
            EXPECT_EQ(MapCrossoversNow(), table);
        }
    }
    // A named pipe is refused without being opened: opening it would wait for a writer.
    const QString pipePath = folder + "/pipe.jssh";
    const NamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.Made());
    MapFileAnswers answers(pipePath);
    EXPECT_EQ(m_view->ReadOutputMapFile(), 0);
    EXPECT_EQ(answers.boxes, (std::vector<std::pair<QString, int>>{
                                 {QStringLiteral("Read output map error!"), -3}}));
    EXPECT_FALSE(pipe.Released());
}

TEST_F(MapFileTest, UnwritablePathReportsTheErrorAndCancelEndsSilently) {
    const QString folder = MakeFolder("maps");
    // "plain" is a regular file, so a path under it fails with ENOTDIR.
    WriteMapFileBytes(folder + "/plain", "not a folder");
    for (const auto& [language, text, code] :
         {std::tuple{1, QString::fromUtf8("保存输出配置错误!"), -2},
          {0, QStringLiteral("Save output map error!"), -3}}) {
        g_nLanguage.store(language);
        MapFileAnswers answers(folder + "/plain/x.jssh");
        EXPECT_EQ(m_view->SaveOutputMapFile(), 0);
        EXPECT_EQ(answers.boxes, (std::vector<std::pair<QString, int>>{
                                     {text + u'\n' + qt_error_string(ENOTDIR), code}}));
    }
    // An empty path cancels the dialog; both calls then return 0 without showing any box.
    MapFileAnswers cancel{QString()};
    EXPECT_EQ(m_view->SaveOutputMapFile(), 0);
    EXPECT_EQ(m_view->ReadOutputMapFile(), 0);
    EXPECT_TRUE(cancel.boxes.empty());
}
