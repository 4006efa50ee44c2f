#include "tools/bank/record_encoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/bank/bank_text.h"
#include "tools/bank/question_checker.h"
#include "tools/bank/question_wrap.h"

namespace korvale::bank {

namespace {

void put(QuestionRecord& record, QuestionField field, std::u32string_view text) {
    std::string bytes = to_bank_bytes(text, field.width);
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin() + static_cast<long>(field.offset));
}

}  // namespace

QuestionRecord encode_record(const SourceQuestion& question) {
    namespace qf = question_field;
    QuestionRecord record;
    std::vector<std::u32string> rows = wrap_question(question[Field::question].value);
    rows.resize(kQuestionRows);
    put(record, qf::line_1, rows[0]);
    put(record, qf::line_2, rows[1]);
    put(record, qf::line_3, rows[2]);
    put(record, qf::choice_a, question[Field::choice_a].value);
    put(record, qf::choice_b, question[Field::choice_b].value);
    put(record, qf::choice_c, question[Field::choice_c].value);
    std::u32string letter(1, static_cast<char32_t>(answer_letter(question).value_or(' ')));
    put(record, qf::answer_letter, letter);
    return record;
}

}  // namespace korvale::bank
