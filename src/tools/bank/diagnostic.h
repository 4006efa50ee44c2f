// A problem found in the question source, reported as FILE:LINE: message.
#pragma once

#include <string>
#include <vector>

namespace korvale::bank {

struct Diagnostic {
    std::string file;  // empty for a problem of the whole bank
    int line = 0;      // 0 when the problem has no line
    std::string message;
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line: message", "file: message" or "korvale-bank: message".
std::string format_diagnostic(const Diagnostic& diagnostic);

}  // namespace korvale::bank
