// One question as the bank file stores it: 141 bytes of fixed-width text
// fields, no terminators, every field used at its full width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvale {

struct QuestionField {
    std::size_t offset;
    std::size_t width;
};

namespace question_field {
constexpr QuestionField line_1{0, 30};
constexpr QuestionField line_2{30, 30};
constexpr QuestionField line_3{60, 30};
constexpr QuestionField choice_a{90, 20};
constexpr QuestionField choice_b{110, 15};
constexpr QuestionField choice_c{125, 15};
constexpr QuestionField answer_letter{140, 1};
}  // namespace question_field

struct QuestionRecord {
    static constexpr std::size_t size = 141;
    std::array<uint8_t, size> bytes{};

    std::string_view field(QuestionField f) const {
        return {reinterpret_cast<const char*>(bytes.data()) + f.offset, f.width};
    }
    std::string_view question_line_1() const { return field(question_field::line_1); }
    std::string_view question_line_2() const { return field(question_field::line_2); }
    std::string_view question_line_3() const { return field(question_field::line_3); }
    std::string_view choice_a() const { return field(question_field::choice_a); }
    std::string_view choice_b() const { return field(question_field::choice_b); }
    std::string_view choice_c() const { return field(question_field::choice_c); }
    std::string_view answer_letter() const { return field(question_field::answer_letter); }
};

}  // namespace korvale
