// The renderer's bytes, fed to a real terminal emulator, show exactly what
// the console holds, and carry no control byte of the data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/terminal_renderer.h"
#include "support/vterm_screen.h"

namespace korvale {
namespace {

using test::VtermScreen;

// Every cell of the emulator against the console: the glyph, the background
// and, where a glyph shows, the foreground and blink. Bold is never used.
void expect_screen_shows(const VtermScreen& screen, const Console& console, const std::string& when) {
    int mismatches = 0;
    for (int row = 1; row <= kRows && mismatches < 5; ++row) {
        for (int column = 1; column <= kColumns && mismatches < 5; ++column) {
            const Cell& want = console.cell(row, column);
            const test::ScreenCell got = screen.cell(row, column);
            const bool blank = want.code == 0 || want.code == ' ';
            const char32_t glyph = want.code == 0 ? U' ' : cp437_glyph(want.code);
            bool same = got.glyph == glyph && got.background == want.background && !got.bold;
            if (!blank) same = same && got.foreground == want.foreground && got.blink == want.blink;
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << when << ": cell " << row << "," << column << " code " << int{want.code}
                              << " fg " << int{want.foreground} << " bg " << int{want.background}
                              << " shows U+" << std::hex << uint32_t(got.glyph) << std::dec << " fg "
                              << got.foreground << " bg " << got.background;
            }
        }
    }
}

// Only the renderer's own sequences: CSI ... with a known final, CR and LF.
void expect_only_own_controls(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') continue;
        if (byte == 0x7F) ADD_FAILURE() << "DEL in the output";
        if (byte >= 0x20) continue;
        ASSERT_EQ(byte, 0x1B) << "control byte " << int{byte} << " at " << i;
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t j = i + 2;
        while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) ||
                                    bytes[j] == ';' || bytes[j] == '?'))
            ++j;
        ASSERT_LT(j, bytes.size());
        ASSERT_NE(std::string("mHJKCl h").find(bytes[j]), std::string::npos)
            << "unexpected final " << bytes[j];
        i = j;
    }
}

void draw(TerminalRenderer& renderer, VtermScreen& screen, const Console& console, const std::string& when) {
    const std::string bytes = renderer.update(console.grid());
    expect_only_own_controls(bytes);
    screen.feed(bytes);
    expect_screen_shows(screen, console, when);
}

TEST(Renderer, EveryCodeAndColourShowsAsTheConsoleHoldsIt) {
    Console console;
    VtermScreen screen;
    TerminalRenderer renderer;
    screen.feed(TerminalRenderer::start());
    for (int code = 0; code < 256; ++code) {
        console.set_colors(static_cast<int16_t>(code % 32), static_cast<int16_t>(code / 32));
        const char byte = static_cast<char>(code);
        console.print_text(std::string(1, byte));
    }
    draw(renderer, screen, console, "all codes");
}

TEST(Renderer, LongRandomSequencesOfOperations) {
    std::mt19937 random(20261223);
    Console console;
    VtermScreen screen;
    TerminalRenderer renderer;
    screen.feed(TerminalRenderer::start());
    for (int step = 0; step < 3000; ++step) {
        switch (random() % 8) {
            case 0: console.tab_to(static_cast<int16_t>(int(random() % 100) - 10)); break;
            case 1: console.end_line(); break;
            case 2:
                console.set_colors(static_cast<int16_t>(random() % 32), static_cast<int16_t>(random() % 16));
                break;
            case 3:
                if (random() % 20 == 0) console.clear_screen();
                break;
            case 4: console.print_number(static_cast<int16_t>(random())); break;
            default: {
                std::string text(random() % 40, ' ');
                for (char& c : text) c = static_cast<char>(random() % 256);
                console.print_text(text);
            }
        }
        if (random() % 7 == 0) draw(renderer, screen, console, "step " + std::to_string(step));
        if (HasFailure()) return;
    }
}

TEST(Renderer, AnUnchangedScreenCostsNothingAndOneCellFew) {
    Console console;
    TerminalRenderer renderer;
    console.print_text("enter your choice");
    renderer.update(console.grid());
    EXPECT_EQ(renderer.update(console.grid()), "");
    console.clear_screen();
    console.print_text("enter your choice");
    EXPECT_EQ(renderer.update(console.grid()), "") << "a redraw of the same screen writes nothing";
    console.tab_to(30);
    console.print_text("x");
    EXPECT_LE(renderer.update(console.grid()).size(), 10u);
}

}  // namespace
}  // namespace korvale
