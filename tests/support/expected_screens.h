// Screens of the game as a player sees them, row by row, for comparing with
// what a terminal shows.
#pragma once

#include <string>
#include <vector>

namespace korvale::test {

// Rows 1 to 17 of the main menu, trailing blanks dropped.
std::vector<std::string> main_menu_rows();

// The rows of a boxed dialog of inner width W with its title, items and prompt.
std::vector<std::string> dialog_rows(int width, const std::string& title,
                                     const std::vector<std::string>& items,
                                     const std::string& prompt);

}  // namespace korvale::test
