// The question text of the source and the three 30-column rows of the bank.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvale::bank {

constexpr std::size_t kQuestionRows = 3;
constexpr std::size_t kQuestionWidth = 30;

// Greedy word wrap at kQuestionWidth on blanks; "|" forces a break. Every row
// is returned, however many there are and however long a single word is: the
// caller decides whether the result fits.
std::vector<std::u32string> wrap_question(std::u32string_view text);

bool fits_question_rows(const std::vector<std::u32string>& rows);

// The source text that wraps back into these rows: rows joined by single
// blanks, or by "|" where the wrap would otherwise pull words up a row.
std::u32string join_question_rows(const std::vector<std::u32string>& rows);

}  // namespace korvale::bank
