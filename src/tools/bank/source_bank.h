// All topic files of a bank, read and checked together.
#pragma once

#include <string>
#include <vector>

#include "tools/bank/diagnostic.h"
#include "tools/bank/question_checker.h"
#include "tools/bank/source_question.h"

namespace korvale::bank {

struct SourceBank {
    std::vector<SourceQuestion> questions;  // file after file, in the order given
    std::vector<std::size_t> per_file;      // how many questions each file holds
    AnswerCounts counts;
    Diagnostics diagnostics;  // file after file, by line; problems of the whole bank last
};

SourceBank read_and_check(const std::vector<std::string>& paths, const CheckOptions& options);

// The questions in bank order (see bank_order.h).
std::vector<const SourceQuestion*> in_bank_order(const SourceBank& bank);

}  // namespace korvale::bank
