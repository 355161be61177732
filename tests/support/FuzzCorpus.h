#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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
