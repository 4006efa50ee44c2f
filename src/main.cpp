// Korvale: a baseball quiz for two teams at one keyboard.
#include "game/program.h"

int main() { return korvale::run_program(); }
