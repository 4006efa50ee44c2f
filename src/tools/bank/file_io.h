// Whole files in and out, with the system's reason when that fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvale::bank {

// The file's bytes; nothing, with the reason in error, when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

// Writes the bytes as the whole file. A regular file left half written (a full
// disk, say) is removed, so that no truncated file passes for a complete one.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace korvale::bank
