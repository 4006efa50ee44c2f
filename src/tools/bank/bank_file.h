// The bank file: question records of 141 bytes one after another, no header.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/question_record.h"

namespace korvale::bank {

std::string bank_bytes(const std::vector<QuestionRecord>& records);

// The records of a bank file; nothing, with the reason in error, when the
// file cannot be read or is not a whole number of records long.
std::optional<std::vector<QuestionRecord>> read_bank(const std::string& path, std::string& error);

}  // namespace korvale::bank
