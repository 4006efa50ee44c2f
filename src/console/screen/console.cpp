#include "console/screen/console.h"

#include <cmath>
#include <cstdlib>

#include "base/run_time_error.h"

namespace korvale {

namespace {
constexpr uint8_t kBeep = 7;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kHome = 11;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCursorRight = 28;
constexpr uint8_t kCursorLeft = 29;
constexpr uint8_t kCursorUp = 30;
constexpr uint8_t kCursorDown = 31;

bool is_control(uint8_t code) {
    switch (code) {
        case kBeep:
        case kTab:
        case kLineFeed:
        case kHome:
        case kFormFeed:
        case kCarriageReturn:
        case kCursorRight:
        case kCursorLeft:
        case kCursorUp:
        case kCursorDown:
            return true;
        default:
            return false;
    }
}
}  // namespace

Console::Console() {
    clear_screen();
}

void Console::clear_screen() {
    for (int row = 1; row <= kRows; ++row)
        blank_row(row);
    row_ = 1;
    column_ = 1;
    listener_->cleared();
}

void Console::tab_to(int16_t column) {
    const int target = (std::max<int>(column, 1) - 1) % kColumns + 1;
    if (column_ > target) end_line();
    while (column_ < target)
        put_glyph(' ');
}

void Console::print_text(std::string_view text) {
    const auto room = static_cast<std::size_t>(kColumns - (column_ - 1));
    if (text.size() > room && column_ != 1) end_line();
    for (char byte : text)
        write_byte(static_cast<uint8_t>(byte));
}

void Console::print_number(int16_t value) {
    std::string text = value < 0 ? "-" : " ";
    text += std::to_string(std::abs(int{value}));
    text += ' ';
    print_text(text);
}

void Console::set_colors(int16_t foreground, int16_t background) {
    if (foreground < 0 || foreground > 31) throw RunTimeError(err::illegal_function_call);
    if (background < 0 || background > 15) throw RunTimeError(err::illegal_function_call);
    foreground_ = static_cast<uint8_t>(foreground % 16);
    blink_ = foreground >= 16;
    background_ = static_cast<uint8_t>(background % 8);
}

void Console::write_byte(uint8_t byte) {
    if (is_control(byte))
        act_on_control(byte);
    else
        put_glyph(byte);
}

void Console::put_glyph(uint8_t code) {
    if (column_ == kPendingColumn) end_line();
    grid_[row_ - 1][column_ - 1] = {code, foreground_, background_, blink_};
    ++revision_;
    ++column_;
    listener_->wrote(code);
}

void Console::act_on_control(uint8_t code) {
    switch (code) {
        case kBeep:
            listener_->beep();
            break;
        case kTab:
            do
                put_glyph(' ');
            while (column_ != kPendingColumn && (column_ - 1) % 8 != 0);
            break;
        case kLineFeed:
        case kCarriageReturn:
            end_line();
            break;
        case kHome:
            row_ = column_ = 1;
            break;
        case kFormFeed:
            clear_screen();
            break;
        case kCursorRight:
            if (column_ >= kColumns) {
                if (row_ < kWindowRows) {
                    ++row_;
                    column_ = 1;
                } else {
                    column_ = kColumns;
                }
            } else {
                ++column_;
            }
            break;
        case kCursorLeft:
            if (column_ > 1) {
                --column_;
            } else if (row_ > 1) {
                --row_;
                column_ = kColumns;
            }
            break;
        case kCursorUp:
            if (row_ > 1) --row_;
            break;
        case kCursorDown:
            if (row_ < kWindowRows) ++row_;
            break;
        default:
            break;
    }
}

void Console::end_line() {
    column_ = 1;
    if (row_ < kWindowRows)
        ++row_;
    else
        scroll_window();
    listener_->line_ended();
}

void Console::scroll_window() {
    for (int row = 1; row < kWindowRows; ++row)
        grid_[row - 1] = grid_[row];
    blank_row(kWindowRows);
}

void Console::blank_row(int row) {
    grid_[row - 1].fill(blank());
    ++revision_;
}

std::string repeat_char(int16_t count, std::string_view text) {
    if (text.empty() || count < 0) throw RunTimeError(err::illegal_function_call);
    return std::string(static_cast<std::size_t>(count), text.front());
}

int16_t round_half_even(float value) {
    return static_cast<int16_t>(std::nearbyint(value));  // the default rounding mode is to even
}

}  // namespace korvale
