#include "console/terminal_renderer.h"

#include "console/cp437.h"

namespace korvale {

namespace {

constexpr int kRewriteLimit = 3;  // a gap this short is cheaper rewritten than jumped

std::string csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

bool same_colours(const Cell& a, const Cell& b) {
    return a.foreground == b.foreground && a.background == b.background && a.blink == b.blink;
}

bool is_blank(const Cell& c) { return c.code == ' ' || c.code == 0; }

// A blank shows only its background: its foreground and blink cannot be seen.
bool looks_same(const Cell& a, const Cell& b) {
    if (is_blank(a) && is_blank(b)) return a.background == b.background;
    return a == b;
}

bool rows_look_same(const std::array<Cell, kColumns>& a, const std::array<Cell, kColumns>& b) {
    for (int column = 0; column < kColumns; ++column)
        if (!looks_same(a[column], b[column])) return false;
    return true;
}

}  // namespace

uint8_t ansi_colour(uint8_t pc_colour) {
    // Red and blue, and brown (yellow) and cyan, swap places.
    static constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<uint8_t>((pc_colour & 8) | kAnsiOfPc[pc_colour & 7]);
}

std::string TerminalRenderer::start() { return "\x1b[?25l\x1b[?7l"; }

std::string TerminalRenderer::finish(int row, int column) {
    if (column > kColumns) column = kColumns;
    return "\x1b[0m\x1b[?7h\x1b[" + std::to_string(row) + ';' + std::to_string(column) + "H\x1b[?25h";
}

std::string TerminalRenderer::update(const Grid& next) {
    std::string out;
    if (!known_) {
        repaint(next, out);
    } else {
        for (int row = 1; row <= kRows; ++row)
            if (!rows_look_same(shown_[row - 1], next[row - 1])) update_row(next, row, out);
    }
    shown_ = next;
    known_ = true;
    return out;
}

void TerminalRenderer::repaint(const Grid& next, std::string& out) {
    // Erase everything in the colours of the first cell, then draw what differs.
    pen_ = Pen{};
    set_pen(next[0][0], out);
    out += "\x1b[H\x1b[2J";
    cursor_row_ = cursor_column_ = 1;
    Cell erased = next[0][0];
    erased.code = ' ';
    for (auto& row : shown_) row.fill(erased);
    for (int row = 1; row <= kRows; ++row) update_row(next, row, out);
}

void TerminalRenderer::update_row(const Grid& next, int row, std::string& out) {
    const auto& want = next[row - 1];
    const auto& have = shown_[row - 1];
    for (int column = 1; column <= kColumns; ++column) {
        if (looks_same(want[column - 1], have[column - 1])) continue;
        if (erase_tail_pays(next, row, column)) {
            move_to(row, column, out);
            Cell blank = want[column - 1];
            if (pen_.foreground != 255) {
                blank.foreground = pen_.foreground;
                blank.blink = pen_.blink == 1;
            }
            set_pen(blank, out);
            out += "\x1b[K";
            return;
        }
        move_to(row, column, out);
        put(want[column - 1], out);
    }
}

// True when every cell from `from` to the row's end is to become a blank in
// one colour pair, and enough of them change to make an erase cheaper.
bool TerminalRenderer::erase_tail_pays(const Grid& next, int row, int from) const {
    const auto& want = next[row - 1];
    const auto& have = shown_[row - 1];
    const Cell& first = want[from - 1];
    int changed = 0;
    for (int column = from; column <= kColumns; ++column) {
        const Cell& cell = want[column - 1];
        if (!is_blank(cell) || cell.background != first.background) return false;
        if (!looks_same(cell, have[column - 1])) ++changed;
    }
    return changed > 3;
}

void TerminalRenderer::move_to(int row, int column, std::string& out) {
    if (cursor_row_ == row && cursor_column_ == column) return;
    if (cursor_row_ == row && cursor_column_ > 0 && column > cursor_column_) {
        const int gap = column - cursor_column_;
        bool rewrite = gap <= kRewriteLimit;
        for (int c = cursor_column_; rewrite && c < column; ++c) {
            const Cell& cell = shown_[row - 1][c - 1];
            rewrite = cell.code >= 32 && cell.code < 127 && cell.background == pen_.background &&
                      (is_blank(cell) || same_colours(cell, pen_cell()));
        }
        if (rewrite) {
            for (int c = cursor_column_; c < column; ++c)
                out += static_cast<char>(shown_[row - 1][c - 1].code);
        } else {
            out += csi(gap, 'C');
        }
    } else if (column == 1 && cursor_row_ > 0 && row == cursor_row_ + 1) {
        out += "\r\n";
    } else if (column == 1 && cursor_row_ == row) {
        out += '\r';
    } else {
        // Appended piece by piece: g++ 12 at -O3 takes `"literal" + std::string`
        // here for an overlapping copy (-Wrestrict) and fails the Release build.
        out += "\x1b[";
        out += std::to_string(row);
        if (column != 1) {
            out += ';';
            out += std::to_string(column);
        }
        out += 'H';
    }
    cursor_row_ = row;
    cursor_column_ = column;
}

void TerminalRenderer::set_pen(const Cell& cell, std::string& out) {
    std::string params;
    auto add = [&params](int n) {
        if (!params.empty()) params += ';';
        params += std::to_string(n);
    };
    if (cell.foreground != pen_.foreground) {
        const int ansi = ansi_colour(cell.foreground);
        add(ansi < 8 ? 30 + ansi : 90 + ansi - 8);
    }
    if (cell.background != pen_.background) add(40 + ansi_colour(cell.background));
    if (int{cell.blink} != pen_.blink) add(cell.blink ? 5 : 25);
    if (params.empty()) return;
    out += "\x1b[" + params + 'm';
    pen_ = {cell.foreground, cell.background, cell.blink ? 1 : 0};
}

void TerminalRenderer::put(const Cell& cell, std::string& out) {
    // A blank's foreground cannot be seen: keep the pen's to save a colour change.
    Cell drawn = cell;
    if (is_blank(cell) && pen_.foreground != 255) {
        drawn.foreground = pen_.foreground;
        drawn.blink = pen_.blink == 1;
    }
    set_pen(drawn, out);
    out += cp437_utf8(cell.code);
    if (cursor_column_ >= kColumns)
        cursor_row_ = cursor_column_ = 0;  // at the right edge the terminal's cursor is not to be trusted
    else
        ++cursor_column_;
}

}  // namespace korvale
