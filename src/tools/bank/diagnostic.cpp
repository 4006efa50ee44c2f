#include "tools/bank/diagnostic.h"

namespace korvale::bank {

std::string format_diagnostic(const Diagnostic& d) {
    if (d.file.empty()) return "korvale-bank: " + d.message;
    if (d.line == 0) return d.file + ": " + d.message;
    return d.file + ":" + std::to_string(d.line) + ": " + d.message;
}

}  // namespace korvale::bank
