#include "support/grid_compare.h"

#include "console/screen/cp437.h"

namespace bench {

std::optional<std::string> first_difference(const korvale::test::VtermScreen& screen,
                                            const korvale::Grid& grid,
                                            bool default_is_white_on_black) {
    for (int row = 1; row <= korvale::kRows; ++row)
        for (int column = 1; column <= korvale::kColumns; ++column) {
            const korvale::Cell& want = grid[row - 1][column - 1];
            auto got = screen.cell(row, column);  // read back in PC colour numbers
            if (default_is_white_on_black) {
                if (got.foreground == -1) got.foreground = 7;
                if (got.background == -1) got.background = 0;
            }
            const bool blank = want.code == 0 || want.code == ' ';
            const char32_t glyph = want.code == 0 ? U' ' : korvale::cp437_glyph(want.code);
            bool same = got.glyph == glyph && got.background == want.background;
            if (!blank) same = same && got.foreground == want.foreground && got.blink == want.blink;
            if (!same)
                return "cell " + std::to_string(row) + "," + std::to_string(column) + " code " +
                       std::to_string(want.code) + " fg " + std::to_string(want.foreground) +
                       " bg " + std::to_string(want.background) + " blink " +
                       std::to_string(want.blink) + " shows U+" +
                       std::to_string(static_cast<unsigned>(got.glyph)) + " fg " +
                       std::to_string(got.foreground) + " bg " + std::to_string(got.background) +
                       " blink " + std::to_string(got.blink);
        }
    return std::nullopt;
}

}  // namespace bench
