// The order of the questions in the bank. The game asks them in record order,
// so topic files are interleaved in proportion to their sizes: question i
// (from 0) of a file of n questions goes to place (i + 0.5) / n of the bank,
// and equal places keep the order in which the files were given.
#pragma once

#include <cstddef>
#include <vector>

namespace korvale::bank {

struct BankPlace {
    std::size_t file;   // index among the files, in the order given
    std::size_t index;  // index of the question within its file
};

std::vector<BankPlace> interleave(const std::vector<std::size_t>& questions_per_file);

}  // namespace korvale::bank
