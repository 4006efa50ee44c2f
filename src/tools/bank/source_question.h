// One question as its author wrote it in a topic file, with the line of each field.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvale::bank {

enum class Field : std::size_t { question, choice_a, choice_b, choice_c, answer, note, checked };
constexpr std::size_t kFieldCount = 7;

// The label before the colon in the source: "Q", "A", "B", "C", "Answer", "Note", "Checked".
std::string_view field_label(Field field);

struct SourceField {
    std::u32string value;  // trimmed of blanks at both ends
    int line = 0;          // 0 when the field is missing
    bool present() const { return line != 0; }
};

struct SourceQuestion {
    std::string file;
    int line = 0;  // the first line of the question's block
    std::array<SourceField, kFieldCount> fields;

    const SourceField& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }
    SourceField& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }
};

}  // namespace korvale::bank
