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
        auto input = corpus[random() % corpus.size()];
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits && !input.empty(); ++e) {
            const size_t at = random() % input.size();
            switch (random() % 4) {
            case 0:
                input[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                input.insert(input.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
                break;
            case 2:
                input.erase(input.begin() + static_cast<long>(at));
                break;
            default: { // append another seed: coalesced replies
                const auto& other = corpus[random() % corpus.size()];
                input.insert(input.end(), other.begin() + 2, other.end());
            }
            }
        }
        parser_fuzz::RunOnce(input.data(), input.size());
    }
    ResetLinkGlobals();
}
