// A checked source question as the 141 bytes of its bank record.
#pragma once

#include "game/question_record.h"
#include "tools/bank/source_question.h"

namespace korvale::bank {

// The question text wrapped into the three rows, the choices, and the answer
// letter in lower case, every field in code page 437 and blank-padded to its
// width. The question must have passed check_questions without a diagnostic.
QuestionRecord encode_record(const SourceQuestion& question);

}  // namespace korvale::bank
