#include "FuzzCorpus.h"
#include "fuzz/PresetFuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

// Replays the preset fuzzers' seed corpora (files as stored and their plain text), then a fixed
// series of mutations of the seeds' text, through the fuzz harness (which aborts when a refused
// file changed anything or a save of an accepted one does not read back the same). The sanitizer
// builds run it too; the clang build runs the real fuzzers.

namespace {

std::vector<QByteArray> LoadPresetCorpus(const char* folder) {
    std::vector<QByteArray> corpus;
    for (const auto& bytes : LoadFuzzCorpus(folder))
        corpus.emplace_back(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return corpus;
}

} // namespace

TEST(PresetFuzzReplay, SeedCorpusAndMutations) {
    const std::vector<QByteArray> corpus = LoadPresetCorpus(DSP_PRESET_CORPUS);
    ASSERT_GE(corpus.size(), 10u);
    CJsonPreset preset;
    for (const auto& seed : corpus) {
        // Every seed is a file one of the readers takes.
        RestorePresetState(preset_fuzz::StartState());
        EXPECT_EQ(preset.ParsePreset(seed) + preset.ParseAllPresets(seed), 1);
        preset_fuzz::RunOnce(reinterpret_cast<const uint8_t*>(seed.constData()),
                             static_cast<size_t>(seed.size()));
    }
    // The plain-text seeds are the same files unscrambled.
    std::vector<QByteArray> texts = LoadPresetCorpus(DSP_PRESET_TEXT_CORPUS);
    ASSERT_EQ(texts.size(), corpus.size());
    for (QByteArray& text : texts) {
        preset_fuzz::RunOnText(reinterpret_cast<const uint8_t*>(text.constData()),
                               static_cast<size_t>(text.size()));
        preset.ScrambleText(text.data(), text.size());
        EXPECT_NE(std::find(corpus.begin(), corpus.end(), text), corpus.end());
    }

    // Mutations of the plain text: characters replaced, dropped, inserted and slices repeated.
    std::mt19937 random(20261212);
    const QByteArray alphabet("0123456789-.eE[]{},:\"\\ \tnulltruefalsesystemoutput");
    for (int round = 0; round < 250; ++round) {
        QByteArray text = corpus[random() % corpus.size()];
        preset.ScrambleText(text.data(), text.size());
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const qsizetype at =
                static_cast<qsizetype>(random() % static_cast<size_t>(text.size()));
            const char c = alphabet[static_cast<qsizetype>(random() % alphabet.size())];
            switch (random() % 4) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.remove(at, 1 + static_cast<qsizetype>(random() % 40));
                break;
            case 2:
                text.insert(at, c);
                break;
            default:
                text.insert(at, text.mid(at, static_cast<qsizetype>(random() % 300)));
            }
        }
        preset_fuzz::RunOnText(reinterpret_cast<const uint8_t*>(text.constData()),
                               static_cast<size_t>(text.size()));
    }
    RestorePresetState(preset_fuzz::StartState());
}
