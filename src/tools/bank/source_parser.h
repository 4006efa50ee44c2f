// Reads topic files: blocks of "Label: value" lines separated by blank lines,
// with # comment lines anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bank/diagnostic.h"
#include "tools/bank/source_question.h"

namespace korvale::bank {

// The questions of one file's text; lines that are not fields, malformed UTF-8
// and repeated fields are reported and skipped.
std::vector<SourceQuestion> parse_source(const std::string& file_name, std::string_view text,
                                         Diagnostics& diagnostics);

// The same for a file on disk; a file that cannot be read is reported.
std::vector<SourceQuestion> read_source_file(const std::string& path, Diagnostics& diagnostics);

}  // namespace korvale::bank
