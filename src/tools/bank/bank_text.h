// Which characters the bank may hold, and their code page 437 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvale::bank {

// Why a character cannot go into the bank, as a message: "a control character
// (U+0009)", "a character code page 437 cannot show: “ (U+201C)", ...
// Nothing when it can. Only codes 32 to 126 and 128 to 254 are allowed: the
// game acts on most codes below 32 instead of showing them, and 255 looks like
// a blank but does not wrap like one.
std::optional<std::string> unfit_character(char32_t code_point);

// The bytes of an allowed text, blank-padded to width.
std::string to_bank_bytes(std::u32string_view text, std::size_t width);

// The text a field of the bank shows: each byte as its code page 437 glyph
// (zero bytes as blanks), trailing blanks dropped.
std::u32string from_bank_bytes(std::string_view bytes);

// Case folding for comparing questions and choices: the capitals code page 437
// holds (A-Z, accented Latin, Greek) become small letters.
char32_t fold_case(char32_t code_point);
std::u32string fold_case(std::u32string_view text);

}  // namespace korvale::bank
