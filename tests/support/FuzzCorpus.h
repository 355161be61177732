#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// The seed files of a fuzzer's corpus folder, each as its bytes, for the corpus replays of the
// plain builds.
inline std::vector<std::vector<uint8_t>> LoadFuzzCorpus(const std::filesystem::path& folder) {
    std::vector<std::vector<uint8_t>> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return corpus;
}

// One mutation of a random seed for the replays: one to maxEdits edits, each a byte replaced,
// inserted or dropped, or with `appendSeeds` another seed's bytes from its third on appended.
inline std::vector<uint8_t> MutatedSeed(std::mt19937& random,
                                        const std::vector<std::vector<uint8_t>>& corpus,
                                        int maxEdits, bool appendSeeds) {
    auto input = corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % static_cast<unsigned>(maxEdits));
    for (int e = 0; e < edits && !input.empty(); ++e) {
        const size_t at = random() % input.size();
        switch (random() % (appendSeeds ? 4 : 3)) {
        case 0:
            input[at] = static_cast<uint8_t>(random());
            break;
        case 1:
            input.insert(input.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
            break;
        case 2:
            input.erase(input.begin() + static_cast<long>(at));
            break;
        default: { // coalesced replies
            const auto& other = corpus[random() % corpus.size()];
            input.insert(input.end(), other.begin() + 2, other.end());
        }
        }
    }
    return input;
}
