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
        const auto input = MutatedSeed(random, corpus, 4, false);
        firmware_fuzz::RunOnce(input.data(), input.size());
    }
    ResetLinkGlobals();
}
