// Question banks made by tests: records laid out byte for byte as the game
// reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvale::test {

struct FixtureQuestion {
    std::string line_1, line_2, line_3;
    std::string choice_a, choice_b, choice_c;
    char answer_letter = 'a';
};

// One 141-byte record, every field padded with blanks (or cut) to its width.
std::string question_record(const FixtureQuestion& question);

// A bank of `count` questions: question n reads "Question n" on its first
// line and its right answer is a, b, c, a, b, c, ... in turn.
std::string numbered_bank(int count);
char numbered_answer(int n);

// The progress file's bytes for a last question.
std::string progress_bytes(int16_t last_question);

// Runs the game with standard input and output redirected (stream mode) in
// a folder; returns what it wrote. The exit code goes to *exit_code.
std::string run_piped(const std::string& directory, std::string_view input,
                      int* exit_code = nullptr);

}  // namespace korvale::test
