#include "support/alsa_capture.h"

#include <stdlib.h>

namespace korvale::test {

namespace {
std::string file_device(const std::string& file, int rate) {
    return "pcm.!default { type plug; slave { pcm \"korvale_capture\"; format S16_LE; rate " +
           std::to_string(rate) +
           "; channels 1; } }\n"
           "pcm.korvale_capture { type file; slave.pcm \"null\"; file \"" +
           file + "\"; format \"wav\"; }\n";
}
}  // namespace

std::string capture_alsa_config(const std::filesystem::path& wav, int rate) {
    return file_device(wav.string(), rate);
}

std::string missing_device_alsa_config() {
    return "pcm.!default { type hw; card 97; }\n";
}

// The file device alone, without the format plugins, whose state ALSA asserts
// on after a failed write.
std::string failing_device_alsa_config() {
    return "pcm.!default { type file; slave.pcm \"null\"; "
           "file \"/nonexistent-korvale-folder/capture.wav\"; format \"raw\"; }\n";
}

void use_alsa_config(const std::filesystem::path& config) {
    const std::string path = "/usr/share/alsa/alsa.conf:" + config.string();
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
}

}  // namespace korvale::test
