#include "tools/bank/bank_dumper.h"

#include "tools/bank/bank_text.h"
#include "tools/bank/question_wrap.h"
#include "tools/bank/utf8.h"

namespace korvale::bank {

namespace {

std::string shown(std::string_view field) {
    return encode_utf8(from_bank_bytes(field));
}

void dump_record(const QuestionRecord& r, std::string& out) {
    std::vector<std::u32string> rows = {from_bank_bytes(r.question_line_1()),
                                        from_bank_bytes(r.question_line_2()),
                                        from_bank_bytes(r.question_line_3())};
    out += "Q: " + encode_utf8(join_question_rows(rows)) + "\n";
    out += "A: " + shown(r.choice_a()) + "\n";
    out += "B: " + shown(r.choice_b()) + "\n";
    out += "C: " + shown(r.choice_c()) + "\n";
    out += "Answer: " + shown(r.answer_letter()) + "\n";
    out += "Note: (not stored in the bank)\n";
}

}  // namespace

std::string dump_bank(const std::vector<QuestionRecord>& records) {
    std::string out;
    for (std::size_t n = 0; n < records.size(); ++n) {
        if (n > 0) out += "\n";
        dump_record(records[n], out);
    }
    return out;
}

}  // namespace korvale::bank
