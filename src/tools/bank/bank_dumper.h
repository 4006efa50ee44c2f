// A bank file back in the readable source form, for reviewing a built bank.
#pragma once

#include <string>
#include <vector>

#include "game/question_record.h"

namespace korvale::bank {

// One block per record, in record order, as UTF-8. Building the result again
// gives the same bytes for every bank this tool built. The bank keeps no
// notes, so each block carries a placeholder Note line.
std::string dump_bank(const std::vector<QuestionRecord>& records);

}  // namespace korvale::bank
