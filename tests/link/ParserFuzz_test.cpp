#include "FuzzCorpus.h"
#include "fuzz/ParserFuzz.h"

#include <gtest/gtest.h>

#include <random>

// Replays the parser fuzzer's seed corpus, then a fixed series of mutations of it, through the
// fuzz harness (which aborts on any broken bound). The sanitizer builds run it too; the clang
// build runs the real fuzzer.

TEST(ParserFuzzReplay, SeedCorpusAndMutations) {
    const auto corpus = LoadFuzzCorpus(DSP_FUZZ_CORPUS);
    ASSERT_GE(corpus.size(), 20u);
    for (const auto& input : corpus)
        parser_fuzz::RunOnce(input.data(), input.size());

    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        const auto input = MutatedSeed(random, corpus, 8, true);
        parser_fuzz::RunOnce(input.data(), input.size());
    }
    ResetLinkGlobals();
}
