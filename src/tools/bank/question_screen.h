// A question as the game draws it for the Visitors, as plain text for authors.
#pragma once

#include <string>
#include <vector>

#include "game/question_record.h"

namespace korvale::bank {

// Rows 1 to 17 of the question screen: the header with the number of
// questions per team, the tally (all zeros), and the question from column 2.
// Every byte of the record shows as the UTF-8 of its code page 437 glyph, so
// no control byte reaches the output; trailing blanks of each row are dropped.
std::vector<std::string> question_screen_rows(const QuestionRecord& record, int questions_per_team);

}  // namespace korvale::bank
