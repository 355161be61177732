#include "FuzzCorpus.h"
#include "fuzz/FirmwareFileFuzz.h"

#include <gtest/gtest.h>

#include <random>

// Replays the update-file fuzzer's seed corpus, then a fixed series of mutations of it, through
// the fuzz harness (which aborts on any broken rule). The sanitizer builds run it too; the clang
// build runs the real fuzzer.

TEST(FirmwareFileFuzzReplay, SeedCorpusAndMutations) {
    const auto corpus = LoadFuzzCorpus(DSP_FIRMWARE_FUZZ_CORPUS);
    ASSERT_GE(corpus.size(), 10u);
    for (const auto& input : corpus)
        firmware_fuzz::RunOnce(input.data(), input.size());

    std::mt19937 random(20261212);
    for (int round = 0; round < 200; ++round) {
        auto input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !input.empty(); ++e) {
            const size_t at = random() % input.size();
            switch (random() % 3) {
            case 0:
                input[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                input.insert(input.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
                break;
            default:
                input.erase(input.begin() + static_cast<long>(at));
            }
        }
        firmware_fuzz::RunOnce(input.data(), input.size());
    }
    ResetLinkGlobals();
}
