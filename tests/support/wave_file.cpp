#include "support/wave_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvale::test {

namespace {

uint32_t little_endian(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

}  // namespace

WaveSamples read_wave_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("not a WAV file: " + path.string());
    WaveSamples wave;
    int channels = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = little_endian(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (little_endian(bytes, body, 2) != 1 || little_endian(bytes, body + 14, 2) != 16)
                throw std::runtime_error("not 16-bit PCM: " + path.string());
            channels = static_cast<int>(little_endian(bytes, body + 2, 2));
            wave.rate = static_cast<int>(little_endian(bytes, body + 4, 4));
        } else if (id == "data") {
            if (channels == 0) throw std::runtime_error("data before format: " + path.string());
            const size_t end = size == 0 || body + size > bytes.size() ? bytes.size() : body + size;
            const size_t frame = 2 * static_cast<size_t>(channels);
            for (size_t i = body; i + frame <= end; i += frame)
                wave.samples.push_back(static_cast<int16_t>(little_endian(bytes, i, 2)));
            return wave;
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error("no data in " + path.string());
}

}  // namespace korvale::test
