// The seed inputs of a fuzz target, for the replay tests of the ordinary builds.
#ifndef TXIO_TESTS_FUZZ_SEED_CORPUS_H
#define TXIO_TESTS_FUZZ_SEED_CORPUS_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace txio::fuzz {

// The files of tests/fuzz/<directory> with their bytes, by file name; dot files are left out.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> ReadSeedCorpus(const char* directory) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    const std::filesystem::path corpus = std::filesystem::path(TXIO_SOURCE_DIR) / "tests/fuzz" / directory;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(entry.path().filename().string(), std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                                                                  std::istreambuf_iterator<char>()));
    }
    return seeds;
}

// Writes a seed into tests/fuzz/<directory>: the replay tests that make their seeds fresh write them when
// TXIO_UPDATE_SEEDS is set.
inline void WriteSeed(const char* directory, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(std::filesystem::path(TXIO_SOURCE_DIR) / "tests/fuzz" / directory / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace txio::fuzz

#endif
