// Reads the samples of a 16-bit PCM WAV file (the first channel).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvale::test {

struct WaveSamples {
    int rate = 0;
    std::vector<int16_t> samples;
};

// Throws std::runtime_error for a file that is not 16-bit PCM WAV. A data
// size left unwritten (by a writer that did not finish) reads to the end.
WaveSamples read_wave_file(const std::filesystem::path& path);

}  // namespace korvale::test
