// An 80x25 terminal emulator in-process (libvterm): bytes in, cells out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace korvale::test {

struct ScreenCell {
    char32_t glyph = U' ';  // a blank for an empty cell
    // PC colour numbers (1 blue, 4 red, ...), read back from the terminal's
    // ANSI palette index; -1 for the terminal's default colour.
    int foreground = -1;
    int background = -1;
    bool blink = false;
    bool bold = false;
};

class VtermScreen {
  public:
    VtermScreen(int rows = 25, int columns = 80);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);
    ScreenCell cell(int row, int column) const;  // 1-based
    std::string row_text(int row) const;         // UTF-8, trailing blanks kept, 80 cells
    std::string trimmed_row(int row) const;      // trailing blanks dropped
    int rows() const { return rows_; }
    int cursor_row() const;
    int cursor_column() const;
    bool cursor_visible() const { return cursor_visible_; }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, columns_;
    bool cursor_visible_ = true;
};

std::string utf8(char32_t code_point);

}  // namespace korvale::test
