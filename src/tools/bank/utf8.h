// UTF-8, the encoding of the readable question source, to code points and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvale::bank {

// The code points of a UTF-8 text; nothing for malformed input (a stray or
// missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<std::u32string> decode_utf8(std::string_view bytes);

std::string encode_utf8(std::u32string_view text);
std::string encode_utf8(char32_t code_point);

// A text safe to print in a message: control characters appear as <U+XXXX>,
// so nothing from a source file can act on the terminal.
std::string printable(std::u32string_view text);

// "U+201C"
std::string code_point_name(char32_t code_point);

}  // namespace korvale::bank
