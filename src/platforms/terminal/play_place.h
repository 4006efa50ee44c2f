// Where the game plays, decided once at start before the frame runs:
// - a folder named with -d, or the current folder if it holds either data
//   file: both files there, exactly as the game has always played;
// - otherwise, for an installed program, the player's own state folder: the
//   progress file there, and the installed bank, read-only, unless the player
//   put a bank of their own in that folder;
// - otherwise (a program in its build tree) the current folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvale {

struct PlayPlace {
    std::string folder;                         // made the current folder
    std::optional<std::string> installed_bank;  // the bank to read instead of the folder's own
};

struct PlaceRequest {
    std::optional<std::string> named_folder;  // -d DIR
    // Where an installed program's bank would be: asked only where neither
    // -d nor the current folder decides, as finding the program's own path
    // costs more than all the rest of the start's choices together.
    std::function<std::string()> installed_bank;
    std::optional<std::string> state_home;  // $XDG_STATE_HOME
    std::optional<std::string> home;        // $HOME
};

// The place, or the reason none can be had (a named folder that is missing,
// a state folder that cannot be made), in a sentence for standard error.
struct PlaceOutcome {
    std::optional<PlayPlace> place;
    std::string problem;
};

PlaceOutcome find_play_place(const PlaceRequest& request);

// The request as this process sees it: its options, its environment, and the
// bank beside its own executable.
PlaceRequest place_request(const std::optional<std::string>& named_folder);

// Makes the place's folder the current one.
bool enter_play_place(const PlayPlace& place, std::string& problem);

}  // namespace korvale
