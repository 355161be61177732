// The preset files: scramble, layout, round trips of both kinds (plain and locked), refusals that
// change nothing, the older layouts and atomic saves.
#include "PresetFixture.h"
#include "ReplacingFile.h"
#include "WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// A file that cannot be opened reads as empty, so a missing file compares like an empty one.
QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No bounds check: from + n must not exceed the vector's size.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, int from, int n) {
    return {bytes.begin() + from, bytes.begin() + from + n};
}

// Member names in file order; a null object gives an empty list.
std::vector<std::string> Keys(const cJSON* object) {
    std::vector<std::string> keys;
    for (const cJSON* e = object ? object->child : nullptr; e; e = e->next)
        keys.emplace_back(e->string);
    return keys;
}

// Every element is an integer 0..255 and each array has `count` elements.
void ExpectByteArray(const cJSON* array, int count, const std::string& what) {
    ASSERT_TRUE(cJSON_IsArray(array)) << what;
    EXPECT_EQ(cJSON_GetArraySize(array), count) << what;
    for (const cJSON* e = array->child; e; e = e->next)
        ASSERT_TRUE(cJSON_IsNumber(e) && e->valuedouble == e->valueint && e->valueint >= 0 &&
                    e->valueint <= 255)
            << what;
}

// The member names of the file format, in their order, and what each member holds.
const std::vector<std::string> kFileCompanyKeys = {
    "company_brand",    "company_briefing_en", "company_briefing_zh",
    "company_contacts", "company_name",        "company_qq",
    "company_tel",      "company_web",         "company_weixin"};

// The data_info members in the order LayoutOfBothKinds checks them; a Bool member must be false in
// written files.
const struct {
    const char* key;
    InfoKind kind;
} kFileInfoMembers[] = {
    {"data_android_version", InfoKind::Text}, {"data_car_brand", InfoKind::Text},
    {"data_car_type", InfoKind::Text},        {"data_eff_briefing", InfoKind::Text},
    {"data_encryption_bool", InfoKind::Bool}, {"data_encryption_byte", InfoKind::Number},
    {"data_group_name", InfoKind::Text},      {"data_group_num", InfoKind::Number},
    {"data_head_data", InfoKind::Number},     {"data_ios_version", InfoKind::Text},
    {"data_json_version", InfoKind::Text},    {"data_machine_type", InfoKind::Text},
    {"data_mcu_version", InfoKind::Text},     {"data_pc_version", InfoKind::Text},
    {"data_upload_time", InfoKind::Text},     {"data_user_info", InfoKind::Text},
    {"data_user_mailbox", InfoKind::Text},    {"data_user_name", InfoKind::Text},
    {"data_user_tel", InfoKind::Text}};

// Each system member is a byte array of exactly count elements, and the members come in this
// order.
const struct {
    const char* key;
    int count;
} kFileSystemArrays[] = {
    {"cur_password_data", 8},  {"eff_group_name", 16},    {"out_led", 16},
    {"pc_source_set", 8},      {"sound_delay_field", 50}, {"system_data", 8},
    {"system_group_name", 16}, {"system_spk_type", 16},   {"system_play_type", 8}};

// One preset entry: a 16-byte name, 4 music records of 112 bytes and 12 output records of 296
// bytes.
void ExpectEntry(cJSON* entry, const std::string& what) {
    ExpectByteArray(At(entry, {"group_name"}), 16, what);
    ASSERT_EQ(cJSON_GetArraySize(At(entry, {"music", "music"})), 4) << what;
    ASSERT_EQ(cJSON_GetArraySize(At(entry, {"output", "output"})), 12) << what;
    for (const cJSON* m = At(entry, {"music", "music"})->child; m; m = m->next)
        ExpectByteArray(m, 112, what + " music");
    for (const cJSON* o = At(entry, {"output", "output"})->child; o; o = o->next)
        ExpectByteArray(o, 296, what + " output");
}

// Fixture that resets all data and clears the lock flag and password under the model lock, both
// before and after each test, with a temporary folder and one preset reader and writer per test.
class JsonPresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAllData();
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 0;
        g_strLockPassword.clear();
    }
    // Running SetUp again keeps a lock flag or password set by one test from reaching the next.
    void TearDown() override { SetUp(); }

    QString Path(const char* name) const { return m_dir.filePath(name); }

    // Saves the current data to saved.kvna (whole) or saved.kvns (single), expects success and
    // returns the bytes written.
    QByteArray Saved(bool whole) {
        const QString path = Path(whole ? "saved.kvna" : "saved.kvns");
        EXPECT_EQ(whole ? m_preset.SaveAllPresets(path) : m_preset.SavePreset(path), 1);
        return FileContents(path);
    }

    // A file of our writer, changed by `edit` on its tree.
    QByteArray Edited(bool whole, const std::function<void(cJSON*)>& edit) {
        // FileBytes gives the bytes as a save would write them, scrambled, so the edited tree can
        // go straight into Parse.
        const CJsonTree tree = whole ? m_preset.BuildAllPresets() : m_preset.BuildPreset();
        edit(tree.get());
        return m_preset.FileBytes(tree.get());
    }

    // Returns the reader's result: 1 on a read, 0 on a refusal.
    int Parse(bool whole, const QByteArray& bytes) {
        return whole ? m_preset.ParseAllPresets(bytes) : m_preset.ParsePreset(bytes);
    }

    QTemporaryDir m_dir;
    CJsonPreset m_preset;
};

TEST_F(JsonPresetTest, ScrambleXorsEachByteWithItsPlaceInItsBlock) {
    // "abc" becomes 61 63 61: 0x61 ^ 0, 0x62 ^ 1 = 0x63, 0x63 ^ 2 = 0x61; three zero bytes become
    // their places 00 01 02; scrambling twice restores the text.
    const struct {
        QByteArray text;
        QByteArray scrambled;
    } cases[] = {
        {"abc", QByteArray::fromHex("616361")},
        {"", ""},
        {QByteArray(3, '\0'), QByteArray::fromHex("000102")},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.text;
        m_preset.ScrambleText(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.scrambled) << c.text.toHex().constData();
        m_preset.ScrambleText(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.text);
    }
    // 32768 + 700 bytes span two blocks: byte 32768 + k is XORed with k % 256, so the place
    // restarts at the block border instead of counting on from 32768.
    QByteArray text(32768 + 700, 'x');
    for (int i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 23);
    QByteArray bytes = text;
    m_preset.ScrambleText(bytes.data(), bytes.size());
    for (int k = 0; k < 700; ++k)
        ASSERT_EQ(static_cast<uint8_t>(bytes[32768 + k]),
                  static_cast<uint8_t>(text[32768 + k]) ^ (k % 256))
            << k;
    m_preset.ScrambleText(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, text);

    // Both kinds of saved file must begin with these same scrambled bytes.
    const QByteArray start = QByteArray::fromHex("7B0B0B216F696225320071010504"
                                                 "2C6C");
    for (bool whole : {false, true})
        EXPECT_TRUE(Saved(whole).startsWith(start)) << whole;
}

TEST_F(JsonPresetTest, LayoutOfBothKinds) {
    for (bool whole : {false, true}) {
        const QByteArray file = Saved(whole);
        QByteArray text = file;
        // Scrambling again undoes the scramble, giving the printed JSON text.
        m_preset.ScrambleText(text.data(), text.size());
        const CJsonTree tree = TreeOf(m_preset, file);
        ASSERT_TRUE(tree);
        cJSON* root = tree.get();

        // Exactly the formatted printer's text: no terminator, no newline at the end.
        char* printed = cJSON_Print(root);
        EXPECT_EQ(text, QByteArray(printed));
        cJSON_free(printed);
        // The formatted printer puts a tab after each colon.
        EXPECT_TRUE(text.contains("\"group_name\":\t[")) << whole;

        using Names = std::vector<std::string>;
        // The whole-machine file has system at the root and data as an array of entries; the
        // single file keeps system inside data and ends with fileType.
        const Names rootKeys =
            whole ? Names{"kld", "client", "data_info", "fileType", "system", "data"}
                  : Names{"kld", "client", "data_info", "data", "fileType"};
        EXPECT_EQ(Keys(root), rootKeys);
        EXPECT_STREQ(At(root, {"fileType"})->valuestring, whole ? "complete" : "single");
        for (const char* block : {"kld", "client"}) {
            EXPECT_EQ(Keys(At(root, {block})), kFileCompanyKeys);
            for (const cJSON* e = At(root, {block})->child; e; e = e->next)
                EXPECT_TRUE(cJSON_IsString(e));
        }
        Names infoKeys;
        for (const auto& [key, kind] : kFileInfoMembers) {
            infoKeys.emplace_back(key);
            const cJSON* e = At(root, {"data_info", key});
            EXPECT_TRUE(kind == InfoKind::Text     ? cJSON_IsString(e)
                        : kind == InfoKind::Number ? cJSON_IsNumber(e)
                                                   : cJSON_IsFalse(e))
                << key;
        }
        EXPECT_EQ(Keys(At(root, {"data_info"})), infoKeys);
        // The upload time has the form YYYY-MM-DD hh:mm:ss and must equal the one the save put in
        // the header.
        const char* upload = At(root, {"data_info", "data_upload_time"})->valuestring;
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                        .match(QString::fromLatin1(upload))
                        .hasMatch())
            << upload;
        EXPECT_EQ(m_preset.Header().infoText[kInfoUploadTime], upload);
        // The Chinese defaults are GB18030 bytes.
        EXPECT_EQ(QByteArray(At(root, {"data_info", "data_eff_briefing"})->valuestring),
                  QByteArray::fromHex("C4BEBCAACBFB"));

        cJSON* system = whole ? At(root, {"system"}) : At(root, {"data", "system"});
        Names systemKeys;
        for (const auto& [key, count] : kFileSystemArrays) {
            systemKeys.emplace_back(key);
            ExpectByteArray(At(system, {key}), count, key);
        }
        EXPECT_EQ(Keys(system), systemKeys);
        if (whole) {
            // Seven entries, each a name, music and output, with no system of its own.
            ASSERT_EQ(cJSON_GetArraySize(At(root, {"data"})), 7);
            for (cJSON* entry = At(root, {"data"})->child; entry; entry = entry->next) {
                EXPECT_EQ(Keys(entry), (Names{"group_name", "music", "output"}));
                ExpectEntry(entry, "entry");
            }
        } else {
            EXPECT_EQ(Keys(At(root, {"data"})), (Names{"group_name", "music", "output", "system"}));
            ExpectEntry(At(root, {"data"}), "data");
        }

        // The same tree printed compact reads alike.
        FillPresetData(9);
        // Each parse starts from the same filled state 9, so the two captured states can only
        // differ through the file.
        ASSERT_EQ(Parse(whole, file), 1);
        const PresetState formatted = CapturePresetState(m_preset);
        FillPresetData(9);
        ASSERT_EQ(Parse(whole, m_preset.FileBytes(root, false)), 1);
        EXPECT_TRUE(CapturePresetState(m_preset) == formatted);
    }
}

TEST_F(JsonPresetTest, SingleFileRoundTripKeepsWhatItDoesNotCarry) {
    // Data 1 is saved, data 2 is loaded over it, then the file is read: only what the single file
    // carries may come back from data 1.
    FillPresetData(1);
    const PresetState saved = CapturePresetState(m_preset);
    const QByteArray file = Saved(false);
    const CPresetHeader written = m_preset.Header();
    EXPECT_EQ(CapturePresetState(m_preset).images, saved.images); // unlocked: the image stays
    FillPresetData(2);
    const PresetState before = CapturePresetState(m_preset);
    ASSERT_EQ(m_preset.ParsePreset(file), 1);
    const PresetState read = CapturePresetState(m_preset);

    auto images = before.images; // the name, music bytes 0..111 and the outputs come back
    const auto take = [&](int from, int n) {
        std::copy_n(saved.images.begin() + from, n, images.begin() + from);
    };
    take(kNameOffset, kNameSize);
    for (int i = 0; i < kMusicCount; ++i)
        take(kMusicBase + i * kMusicSize, 112);
    take(kOutBase, kOutCount * kOutSize);
    EXPECT_TRUE(read.images == images);
    auto blocks = saved.blocks; // of the system table (the last block) only bytes 0..49
    // The blocks are 146 bytes with the 98-byte table last, so table = 48; bytes 48 to 97 come
    // from the file and 98 to 145 keep their data-2 values.
    const int table = static_cast<int>(blocks.size()) - 98;
    std::copy(before.blocks.begin() + table + 50, before.blocks.end(), blocks.begin() + table + 50);
    EXPECT_EQ(read.blocks, blocks);
    // The data were not locked at the save, so the read leaves them unlocked and the header equal
    // to the one written.
    EXPECT_EQ(read.locked, 0);
    EXPECT_TRUE(read.header == written);

    // Header texts travel as bytes: a read and a save give them back unchanged.
    const QByteArray odd("\xB0\xA1 \xFF\x81\x30 x", 8);
    // The odd bytes replace company_name in the client block; reading and then saving must give
    // them back byte for byte.
    const QByteArray edited = Edited(false, [&](cJSON* root) {
        cJSON_ReplaceItemInObject(At(root, {"client"}), "company_name",
                                  cJSON_CreateString(odd.constData()));
    });
    ASSERT_EQ(m_preset.ParsePreset(edited), 1);
    EXPECT_EQ(QByteArray::fromStdString(m_preset.Header().client[kCompanyName]), odd);
    const CJsonTree again = TreeOf(m_preset, Saved(false));
    EXPECT_EQ(QByteArray(At(again.get(), {"client", "company_name"})->valuestring), odd);
}

TEST_F(JsonPresetTest, LockedFilesCarryTheLockedFormAndReadBackPlain) {
    FillPresetData(3);
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = "123456";
    }
    // The image is captured before the save, which then changes it.
    auto plain = CapturePresetState(m_preset).images;
    const QByteArray file = Saved(false);
    // The shared image changes only in the marker and the password bytes.
    plain[kOutBase + kLockMarkerByte] = kLockMarkerLocked;
    std::memcpy(plain.data() + kOutBase + kLockPasswordByte, "123456", 6);
    EXPECT_TRUE(CapturePresetState(m_preset).images == plain);

    const CJsonTree tree = TreeOf(m_preset, file);
    // Every output byte is written XORed with 0x83, except in record 0, where byte 288 is written
    // as 33 and byte 289 unchanged.
    for (int j = 0; j < kOutCount; ++j) {
        const std::string index = std::to_string(j);
        const cJSON* out = At(tree.get(), {"data", "output", "output", index.c_str()});
        for (int i = 0; i < kOutSize; ++i) {
            const int byte = plain[static_cast<size_t>(kOutBase + j * kOutSize + i)];
            int expected = byte ^ 0x83;
            if (j == 0 && i == 288) expected = 33;
            if (j == 0 && i == 289) expected = byte;
            ASSERT_EQ(cJSON_GetArrayItem(out, i)->valueint, expected) << j << " " << i;
        }
    }
    // Group name and music bytes are written without the XOR.
    EXPECT_EQ(At(tree.get(), {"data", "group_name", "3"})->valueint, plain[3]);
    EXPECT_EQ(At(tree.get(), {"data", "music", "music", "1", "7"})->valueint,
              plain[kMusicBase + kMusicSize + 7]);
    // The whole-machine file locks entry 0 only.
    const CJsonTree all = m_preset.BuildAllPresets();
    EXPECT_EQ(At(all.get(), {"data", "0", "output", "output", "1", "0"})->valueint,
              plain[kOutBase + kOutSize] ^ 0x83);
    // Entry 2 is written plain and equals the stored image of slot 2.
    EXPECT_EQ(At(all.get(), {"data", "2", "output", "output", "1", "0"})->valueint,
              PresetImage(2)[kOutBase + kOutSize]);

    // Reading: locked, plain records, and the password from the file.
    const QByteArray zeroMarker = Edited(false, [](cJSON* root) {
        cJSON_ReplaceItemInArray(At(root, {"data", "output", "output", "0"}), 288,
                                 cJSON_CreateNumber(0));
    });
    // Each read starts unlocked with another password; both files must set the lock, take the
    // password from the file and restore the plain image, keeping the zero that zeroMarker
    // carries.
    for (const QByteArray& bytes : {file, zeroMarker}) {
        {
            ModelGuard guard(ModelLock());
            g_nStatus[kStatusDataLocked] = 0;
            g_strLockPassword = "999999";
        }
        FillPresetData(4);
        ASSERT_EQ(m_preset.ParsePreset(bytes), 1);
        const PresetState read = CapturePresetState(m_preset);
        EXPECT_EQ(read.locked, 1);
        EXPECT_EQ(read.password, "123456");
        PresetState expected = read;
        expected.images = plain;
        if (bytes == zeroMarker) expected.images[kOutBase + kLockMarkerByte] = 0;
        EXPECT_TRUE(Carried(read, 0) == Carried(expected, 0));
    }
}

TEST_F(JsonPresetTest, LockPasswordBytesComeBackUnchanged) {
    // Each value has kLockPasswordSize bytes, written XORed into record 0's password bytes; a read
    // followed by a save must give the same bytes back, whatever they are as text.
    const QByteArray passwords[] = {
        QByteArray::fromHex("FFFE31320000"), // no GB18030 text
        QByteArray::fromHex("8031323334FF"),
        QByteArray::fromHex("D6D031323334"), // a Chinese character and digits
        QByteArray("Zx81Qp"),
    };
    {
        // The data are locked so that the built tree has the locked form.
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = "xxxxxx";
    }
    for (const QByteArray& password : passwords) {
        SCOPED_TRACE(password.toHex().constData());
        const QByteArray file = Edited(false, [&](cJSON* root) {
            cJSON* out0 = At(root, {"data", "output", "output", "0"});
            for (int i = 0; i < kLockPasswordSize; ++i)
                cJSON_ReplaceItemInArray(
                    out0, kLockPasswordByte + i,
                    cJSON_CreateNumber(static_cast<uint8_t>(password[i]) ^ kLockXor));
        });
        ASSERT_EQ(m_preset.ParsePreset(file), 1);
        const CJsonTree saved = TreeOf(m_preset, Saved(false));
        const cJSON* out0 = At(saved.get(), {"data", "output", "output", "0"});
        QByteArray written;
        for (int i = 0; i < kLockPasswordSize; ++i)
            written += char(cJSON_GetArrayItem(out0, kLockPasswordByte + i)->valueint ^ kLockXor);
        EXPECT_EQ(written.toHex(), password.toHex());
    }
}

TEST_F(JsonPresetTest, WholeMachineRoundTrip) {
    FillPresetData(5);
    const PresetState saved = CapturePresetState(m_preset);
    const QByteArray file = Saved(true);
    FillPresetData(6);
    ASSERT_EQ(m_preset.ParseAllPresets(file), 1);
    const PresetState read = CapturePresetState(m_preset);
    // Slots 0 to kPresetSlots inclusive: the current data and every stored slot must come back.
    for (int k = 0; k <= kPresetSlots; ++k)
        EXPECT_TRUE(Carried(read, k) == Carried(saved, k)) << k;
    // The first 98 bytes of the blocks: the 48 before the table and the table's first 50.
    EXPECT_EQ(Slice(read.blocks, 0, 48 + 50), Slice(saved.blocks, 0, 48 + 50));
}

using Edit = std::function<void(cJSON*)>;

// Replaces (make != nullptr) or removes the member or element at path.
Edit Change(std::vector<const char*> path, std::function<cJSON*()> make = nullptr) {
    // The parent is found by the path without its last element, which is an array index (read with
    // atoi) or a member name; a null make removes instead of replacing, and path must hold at
    // least one element.
    return [=](cJSON* root) {
        cJSON* parent = At(root, std::vector<const char*>(path.begin(), path.end() - 1));
        ASSERT_TRUE(parent) << path.back();
        const char* last = path.back();
        if (cJSON_IsArray(parent) && make)
            cJSON_ReplaceItemInArray(parent, std::atoi(last), make());
        else if (cJSON_IsArray(parent))
            cJSON_DeleteItemFromArray(parent, std::atoi(last));
        else if (make)
            cJSON_ReplaceItemInObjectCaseSensitive(parent, last, make());
        else
            cJSON_DeleteItemFromObjectCaseSensitive(parent, last);
    };
}
// A fresh item for each call, since a replace takes ownership of the item it is given.
std::function<cJSON*()> Text(const char* text) {
    return [=] { return cJSON_CreateString(text); };
}
std::function<cJSON*()> Number(int n) {
    return [=] { return cJSON_CreateNumber(n); };
}

TEST_F(JsonPresetTest, RefusedFilesChangeNothing) {
    const struct {
        const char* what;
        bool whole;
        Edit edit;
    } cases[] = {
        {"brand 18", false, Change({"client", "company_brand"}, Text("18"))},
        {"model ORVEKR9X", false, Change({"data_info", "data_machine_type"}, Text("ORVEKR9X"))},
        {"model in lower case", true, Change({"data_info", "data_machine_type"}, Text("orvekr9z"))},
        {"complete to the single reader", false, Change({"fileType"}, Text("complete"))},
        {"single to the whole reader", true, Change({"fileType"}, Text("single"))},
        {"no kld", false, Change({"kld"})},
        {"no client", true, Change({"client"})},
        {"no data_info", false, Change({"data_info"})},
        {"no fileType", false, Change({"fileType"})},
        {"no brand", false, Change({"client", "company_brand"})},
        {"no model", true, Change({"data_info", "data_machine_type"})},
        {"no data", false, Change({"data"})},
        {"no group_name", false, Change({"data", "group_name"})},
        {"no music", false, Change({"data", "music"})},
        {"no inner music", false, Change({"data", "music", "music"})},
        {"no output", false, Change({"data", "output"})},
        {"no inner output", false, Change({"data", "output", "output"})},
        {"no system", false, Change({"data", "system"})},
        {"no cur_password_data", false, Change({"data", "system", "cur_password_data"})},
        {"no pc_source_set", false, Change({"data", "system", "pc_source_set"})},
        {"no sound_delay_field", false, Change({"data", "system", "sound_delay_field"})},
        {"no system_data", false, Change({"data", "system", "system_data"})},
        {"no system_spk_type", false, Change({"data", "system", "system_spk_type"})},
        {"no single system_play_type", false, Change({"data", "system", "system_play_type"})},
        {"no whole system", true, Change({"system"})},
        {"no whole system_spk_type", true, Change({"system", "system_spk_type"})},
        {"no whole data", true, Change({"data"})},
        {"entry 3 without output", true, Change({"data", "3", "output"})},
        {"entry 6 not an object", true, Change({"data", "6"}, Number(1))},
        {"string for an array", false, Change({"data", "group_name"}, Text("name"))},
        {"string for a number", false, Change({"data_info", "data_head_data"}, Text("94"))},
        {"number for a text", false, Change({"kld", "company_name"}, Number(5))},
        {"number for the flag", false, Change({"data_info", "data_encryption_bool"}, Number(0))},
        {"string for a record", true, Change({"data", "2", "music", "music", "1"}, Text("x"))},
        {"non-number element", false, Change({"data", "output", "output", "3", "5"}, Text("5"))},
        {"null element", true,
         Change({"system", "system_data", "0"}, [] { return cJSON_CreateNull(); })},
        {"array for the whole data", false, Change({"data"}, [] { return cJSON_CreateArray(); })},
    };
    // Files of the default data, each refused file with a header text of its own.
    const CJsonTree single = m_preset.BuildPreset();
    const CJsonTree whole = m_preset.BuildAllPresets();
    for (cJSON* root : {single.get(), whole.get()})
        Change({"kld", "company_web"}, Text("other"))(root);
    FillPresetData(8);
    for (const auto& c : cases) {
        // Each case edits its own copy, so the shared trees stay as built.
        const CJsonTree tree(cJSON_Duplicate(c.whole ? whole.get() : single.get(), true));
        c.edit(tree.get());
        const QByteArray bytes = m_preset.FileBytes(tree.get());
        // Data 8 and a lock with password old are set before each read, so a refused read that
        // touched the data or the lock state would show in the comparison.
        FillPresetData(8);
        {
            ModelGuard guard(ModelLock());
            g_nStatus[kStatusDataLocked] = 1;
            g_strLockPassword = "old";
        }
        const PresetState before = CapturePresetState(m_preset);
        EXPECT_EQ(Parse(c.whole, bytes), 0) << c.what;
        EXPECT_TRUE(CapturePresetState(m_preset) == before) << c.what;
    }

    // The file is descrambled, padded with spaces to one byte over kMaxFileSize and scrambled
    // again; the spaces after the JSON leave it valid, so only its size refuses it.
    QByteArray padded = Edited(false, [](cJSON*) {});
    m_preset.ScrambleText(padded.data(), padded.size());
    padded.append(QByteArray(CJsonPreset::kMaxFileSize + 1 - padded.size(), ' '));
    m_preset.ScrambleText(padded.data(), padded.size());
    const PresetState before = CapturePresetState(m_preset);
    // Empty bytes, non-JSON and the oversize file are refused by both readers, as is a missing
    // file; none may change the state.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not json"), padded}) {
        EXPECT_EQ(m_preset.ParsePreset(bytes), 0) << bytes.size();
        EXPECT_EQ(m_preset.ParseAllPresets(bytes), 0) << bytes.size();
    }
    EXPECT_EQ(m_preset.ReadPreset(Path("missing.kvns")), 0);
    EXPECT_TRUE(CapturePresetState(m_preset) == before);
    // Just under the cap the same padding reads, and after all those refusals our own files still
    // do.
    padded.chop(1);
    EXPECT_EQ(m_preset.ParsePreset(padded), 1);
    const QString path = Path("after.kvns");
    ASSERT_EQ(m_preset.SavePreset(path), 1);
    EXPECT_EQ(m_preset.ReadPreset(path), 1);
}

TEST_F(JsonPresetTest, CountsAboveALimitAreCut) {
    // numbers(n, first) makes an array of n consecutive integers starting at first.
    const auto numbers = [](int n, int first) {
        return [=] {
            std::vector<int> v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                v[static_cast<size_t>(i)] = first + i;
            return cJSON_CreateIntArray(v.data(), n);
        };
    };
    FillPresetData(10);
    const PresetState saved = CapturePresetState(m_preset);
    const QByteArray bytes = Edited(false, [&](cJSON* root) {
        // 20 group-name values from 250: only 16 are read and each is kept to a byte, so element
        // 6, 256, reads 0.
        Change({"data", "group_name"}, numbers(20, 250))(root);
        // A 300-element output record starting at -1: element 0 reads 255, element 295 holds 294
        // and reads 38; elements from 296 on are dropped, so record 3 keeps its file value.
        Change({"data", "output", "output", "2"}, numbers(300, -1))(root);
        // Music record 0 gets 290 elements; bytes up to kMusicBase + 287 take them, and the byte
        // after keeps the file's value rather than element 288.
        Change({"data", "music", "music", "0"}, numbers(290, 0))(root);
        Change({"data", "system", "sound_delay_field"}, numbers(100, 0))(root);
        cJSON* outputs = At(root, {"data", "output", "output"});
        cJSON_AddItemToArray(outputs, numbers(296, 9)()); // a thirteenth record
        cJSON_AddItemToArray(At(root, {"data", "music", "music"}), numbers(288, 9)());
        // The 3.7 element is stored as 3.
        cJSON_ReplaceItemInArray(At(root, {"data", "system", "system_data"}), 1,
                                 cJSON_CreateNumber(3.7));
    });
    FillPresetData(11);
    const PresetState before = CapturePresetState(m_preset);
    ASSERT_EQ(m_preset.ParsePreset(bytes), 1);
    const PresetState read = CapturePresetState(m_preset);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g_byCurImage[i], (250 + i) & 0xFF) << i; // 256 reads 0
    EXPECT_EQ(g_byCurImage[16], before.images[16]);
    const uint8_t* out2 = g_byCurImage + kOutBase + 2 * kOutSize;
    EXPECT_EQ(out2[0], 255); // -1
    EXPECT_EQ(out2[295], 294 & 0xFF);
    EXPECT_EQ(out2[296], saved.images[kOutBase + 3 * kOutSize]) << "the next record";
    EXPECT_EQ(g_byCurImage[kMusicBase + 287], 287 & 0xFF);
    EXPECT_EQ(g_byCurImage[kMusicBase + 288], saved.images[kMusicBase + 288]);
    EXPECT_EQ(g_byCurImage[kOutBase], saved.images[kOutBase]) << "no fifth music record";
    EXPECT_EQ(g_bySoundFieldTable[97], 97);
    EXPECT_EQ(system_data[1], 3);
    // The stored slots after the current image are untouched by a single-file read.
    EXPECT_TRUE(Slice(read.images, kImageSize, kPresetSlots * kImageSize) ==
                Slice(before.images, kImageSize, kPresetSlots * kImageSize));
}

// Keeps the first `records` output arrays of the entry at `entry`, each cut to at most `elements`
// elements.
Edit CutOutputs(std::vector<const char*> entry, int records, int elements) {
    return [=](cJSON* root) {
        std::vector<const char*> path = entry;
        path.insert(path.end(), {"output", "output"});
        cJSON* outputs = At(root, path);
        ASSERT_TRUE(cJSON_IsArray(outputs));
        // Deleting at index records repeatedly removes the tail one record at a time.
        while (cJSON_GetArraySize(outputs) > records)
            cJSON_DeleteItemFromArray(outputs, records);
        for (cJSON* o = outputs->child; o; o = o->next)
            while (cJSON_GetArraySize(o) > elements)
                cJSON_DeleteItemFromArray(o, elements);
    };
}

TEST_F(JsonPresetTest, ShortOutputArraysChangeOnlyTheBytesTheyCarry) {
    const struct {
        const char* what;
        bool whole;
        bool fileLocked;
        int records;  // output arrays the file keeps
        int elements; // and their length
        int lockedBefore;
        int lockedAfter;
        const char* password; // after the read; nullptr: not looked at
    } cases[] = {
        {"locked, two records", false, true, 2, kOutSize, 0, 1, "4711ab"},
        {"plain, two records", false, false, 2, kOutSize, 1, 0, "before"},
        {"whole, locked, two records", true, true, 2, kOutSize, 0, 1, "4711ab"},
        {"locked, up to the link byte", false, true, kOutCount, 290, 0, 1, nullptr},
        {"locked, cut before the marker", false, true, 3, 288, 0, 0, "before"},
        {"locked, cut before the marker, was locked", true, true, 3, 100, 1, 1, "before"},
        {"locked, cut just before the marker, was locked", false, true, 3, 288, 1, 1, "before"},
        {"no records", false, true, 0, 0, 1, 1, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Data 20 and the lock state of the case, with password 4711ab, are set before building,
        // so a locked case builds the locked, XORed form.
        FillPresetData(20);
        {
            ModelGuard guard(ModelLock());
            g_nStatus[kStatusDataLocked] = c.fileLocked ? 1 : 0;
            g_strLockPassword = "4711ab";
        }
        const CJsonTree tree = c.whole ? m_preset.BuildAllPresets() : m_preset.BuildPreset();
        // The image as built: the plain bytes a descrambling read must restore.
        const std::vector<uint8_t> plain = CapturePresetState(m_preset).images;
        const std::vector<const char*> entry =
            c.whole ? std::vector<const char*>{"data", "0"} : std::vector<const char*>{"data"};
        CutOutputs(entry, c.records, c.elements)(tree.get());
        const QByteArray bytes = m_preset.FileBytes(tree.get());

        // Data 21 is loaded over it, so bytes the file does not carry can be told from carried
        // ones.
        FillPresetData(21);
        {
            // The image's marker as the program holds it: locked while the data are locked.
            ModelGuard guard(ModelLock());
            g_nStatus[kStatusDataLocked] = c.lockedBefore;
            g_strLockPassword = "before";
            g_byCurImage[kOutBase + kLockMarkerByte] =
                c.lockedBefore ? kLockMarkerLocked : kLockMarkerUnlocked;
        }
        const PresetState before = CapturePresetState(m_preset);
        ASSERT_EQ(Parse(c.whole, bytes), 1);
        const PresetState read = CapturePresetState(m_preset);
        EXPECT_EQ(read.locked, c.lockedAfter);
        if (c.password) {
            EXPECT_EQ(read.password, c.password);
        }
        // Only a file that carries the marker is descrambled; bytes it did not carry stay.
        const bool carriesMarker = c.records > 0 && c.elements > kLockMarkerByte;
        std::vector<const char*> path = entry;
        path.insert(path.end(), {"output", "output"});
        const cJSON* outputs = At(tree.get(), path);
        for (int k = 0; k < kOutCount; ++k) {
            const cJSON* record = cJSON_GetArrayItem(outputs, k);
            for (int i = 0; i < kOutSize; ++i) {
                const size_t at = static_cast<size_t>(kOutBase + k * kOutSize + i);
                const bool carried = k < c.records && i < c.elements;
                // Not carried: the byte before the read; carried with the marker: the plain byte;
                // carried without it: the raw file value, still XORed, e.g. "locked, cut before
                // the marker" keeps 288 bytes and leaves the lock at 0 with password before.
                const int expected = !carried        ? before.images[at]
                                     : carriesMarker ? plain[at]
                                                     : cJSON_GetArrayItem(record, i)->valueint;
                ASSERT_EQ(read.images[at], expected) << "output " << k << " byte " << i;
            }
        }
    }
}

TEST_F(JsonPresetTest, OlderWholeMachineLayouts) {
    FillPresetData(11);
    const QByteArray older = Edited(true, [](cJSON* root) {
        // System as a plain array: ten values are given and only the first eight reach block 0.
        const int source[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
        Change({"system"}, [&] { return cJSON_CreateIntArray(source, 10); })(root);
    });
    const QByteArray noPlayType = Edited(true, Change({"system", "system_play_type"}));
    const QByteArray fiveEntries = Edited(true, [](cJSON* root) {
        // Entry 6 is deleted before entry 5, since deleting 5 first would move 6 into index 5.
        Change({"data", "6"})(root);
        Change({"data", "5"})(root);
    });
    const auto blockAt = [](const PresetState& s, int block) {
        // Block k spans offsets[k] to offsets[k + 1]: sizes of 8, 8, 16, 8, 8 and 98 bytes.
        const int offsets[] = {0, 8, 16, 32, 40, 48, 146};
        return Slice(s.blocks, offsets[block], offsets[block + 1] - offsets[block]);
    };
    const PresetState saved = CapturePresetState(m_preset);

    FillPresetData(12);
    PresetState before = CapturePresetState(m_preset);
    ASSERT_EQ(m_preset.ParseAllPresets(older), 1);
    PresetState read = CapturePresetState(m_preset);
    EXPECT_EQ(blockAt(read, 0), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}));
    // Only block 0 comes from the older system array; blocks 1 to 5 keep their data-12 values.
    for (int block = 1; block < 6; ++block)
        EXPECT_EQ(blockAt(read, block), blockAt(before, block)) << block;
    EXPECT_TRUE(Carried(read, 1) == Carried(saved, 1));

    FillPresetData(12);
    ASSERT_EQ(m_preset.ParseAllPresets(noPlayType), 1);
    read = CapturePresetState(m_preset);
    EXPECT_EQ(blockAt(read, 3), blockAt(before, 3)) << "play type kept";
    // Without system_play_type, block 2 still comes from the file.
    EXPECT_EQ(blockAt(read, 2), blockAt(saved, 2));

    FillPresetData(12);
    ASSERT_EQ(m_preset.ParseAllPresets(fiveEntries), 1);
    read = CapturePresetState(m_preset);
    const auto image = [](const PresetState& s, int k) {
        return Slice(s.images, k * kImageSize, kImageSize);
    };
    // With five entries, slots 0 to 4 are read and slots 5 and 6 keep their earlier images.
    EXPECT_TRUE(Carried(read, 4) == Carried(saved, 4));
    EXPECT_TRUE(image(read, 5) == image(before, 5));
    EXPECT_TRUE(image(read, 6) == image(before, 6));
}

// A save stopped short anywhere (the writer's room cut, as on a full disk) fails and leaves the old
// file byte for byte: nothing, a part, or all but the last byte of the new file written.
TEST_F(JsonPresetTest, AFailedSaveLeavesTheOldFile) {
    FillPresetData(13);
    for (bool whole : {false, true}) {
        const QByteArray next = Saved(whole);
        const QString path = Path("old.kvna");
        // Room of nothing, 8192 bytes, half the new file, or all but its last byte.
        for (const qint64 room : {qint64(0), qint64(8192), next.size() / 2, next.size() - 1}) {
            SCOPED_TRACE(room);
            {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("the old file");
            }
            CReplacingFile::LimitWritesForTest(room);
            EXPECT_EQ(whole ? m_preset.SaveAllPresets(path) : m_preset.SavePreset(path), 0);
            // The limit is lifted right after the save, so the checks and later saves write
            // freely.
            CReplacingFile::LimitWritesForTest(-1);
            EXPECT_EQ(FileContents(path), QByteArray("the old file"));
            // Hidden files are listed too, so a leftover temporary file would show; only the old
            // file and Saved's file may be there.
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{"old.kvna", whole ? "saved.kvna" : "saved.kvns"}));
        }
        // Removed so the next kind's listing shows only its own saved file.
        QFile::remove(Path(whole ? "saved.kvna" : "saved.kvns"));
    }
    // A path inside a missing folder makes the save fail.
    EXPECT_EQ(m_preset.SavePreset(Path("missing/folder.kvns")), 0);
}

// Leaves the files of the program's default data beside the test program for other tools.
TEST_F(JsonPresetTest, WritesTheDefaultDataFiles) {
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString single = dir.filePath("preset-default.kvns");
    const QString whole = dir.filePath("machine-default.kvna");
    const QString locked = dir.filePath("preset-locked.kvns");
    ASSERT_EQ(m_preset.SavePreset(single), 1);
    ASSERT_EQ(m_preset.SaveAllPresets(whole), 1);
    {
        ModelGuard guard(ModelLock());
        g_nStatus[kStatusDataLocked] = 1;
        g_strLockPassword = "123456";
    }
    ASSERT_EQ(m_preset.SavePreset(locked), 1);
    // A separate reader reads the three files; the plain single file clears the lock flag and the
    // locked one sets it again.
    CJsonPreset reader;
    EXPECT_EQ(reader.ReadPreset(single), 1);
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 0);
    EXPECT_EQ(reader.ReadAllPresets(whole), 1);
    EXPECT_EQ(reader.ReadPreset(locked), 1);
    EXPECT_EQ(g_nStatus[kStatusDataLocked], 1);
}

} // namespace
