#include "platforms/terminal/play_place.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/question_bank.h"

namespace korvale {

namespace {

constexpr std::string_view kBankName = game_files::question_bank.name;
constexpr std::string_view kProgressName = game_files::progress.name;

// The paths are plain strings: the few joins and splits here cost less than
// the path library, whose code would be loaded for them at every start.
std::string joined(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path(folder);
    if (!name.empty() && path.back() != '/') path += '/';
    return path += name;
}

bool is_absolute(std::string_view path) {
    return path.starts_with('/');
}

// "." and ".." taken out by their names alone, as the install laid the
// folders out: "/usr/games/../share/x" is "/usr/share/x".
std::string lexically_normal(std::string_view path) {
    const bool absolute = is_absolute(path);
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part != "..")
            parts.push_back(part);
        else if (!parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!absolute)  // above the root is the root
            parts.push_back(part);
    }
    std::string normal = absolute ? "/" : "";
    for (const std::string_view part : parts)
        normal = joined(normal, part);
    return normal.empty() ? "." : normal;
}

bool has_entry(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool is_regular_file(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool holds_data_files(std::string_view folder) {
    return has_entry(joined(folder, kBankName)) || has_entry(joined(folder, kProgressName));
}

// XDG: a relative $XDG_STATE_HOME is to be ignored, and so is an empty one.
std::optional<std::string> state_folder(const PlaceRequest& request) {
    if (request.state_home && is_absolute(*request.state_home))
        return joined(*request.state_home, "korvale");
    if (request.home && is_absolute(*request.home))
        return joined(*request.home, ".local/state/korvale");
    return std::nullopt;
}

// Every folder that is missing on the way is made private to the player.
bool make_private_folder(const std::string& folder, std::string& problem) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string made = folder.substr(0, end);
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = "cannot create the folder " + made + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) break;
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        problem = folder + " is not a folder";
        return false;
    }
    return true;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> home_folder() {
    if (auto home = environment("HOME")) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return std::string(entry->pw_dir);
    return std::nullopt;
}

std::string own_executable_folder() {
    char target[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length == ssize_t{sizeof target}) return {};  // none, or cut short
    const std::string_view path(target, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

PlaceOutcome find_play_place(const PlaceRequest& request) {
    if (request.named_folder) return {PlayPlace{*request.named_folder, std::nullopt}, {}};
    if (holds_data_files(".")) return {PlayPlace{".", std::nullopt}, {}};
    // A bank that cannot even be looked at is no installed bank.
    const std::string installed_bank = request.installed_bank ? request.installed_bank() : "";
    if (installed_bank.empty() || !is_regular_file(installed_bank))
        return {PlayPlace{".", std::nullopt}, {}};
    const std::optional<std::string> state = state_folder(request);
    if (!state)
        return {std::nullopt, "no home folder to keep the progress in: set HOME or use -d DIR"};
    std::string problem;
    if (!make_private_folder(*state, problem)) return {std::nullopt, problem};
    PlayPlace place{*state, std::nullopt};
    if (!has_entry(joined(*state, kBankName))) place.installed_bank = installed_bank;
    return {place, {}};
}

PlaceRequest place_request(const std::optional<std::string>& named_folder) {
    PlaceRequest request;
    request.named_folder = named_folder;
    // The bank's place relative to the program's, as the install laid them out.
    request.installed_bank = [] {
        const std::string folder = own_executable_folder();
        if (folder.empty()) return std::string();
        return lexically_normal(joined(joined(folder, KORVALE_BANK_FROM_PROGRAM), kBankName));
    };
    request.state_home = environment("XDG_STATE_HOME");
    request.home = home_folder();
    return request;
}

bool enter_play_place(const PlayPlace& place, std::string& problem) {
    if (chdir(place.folder.c_str()) == 0) return true;
    problem = "cannot play in " + place.folder + ": " + std::strerror(errno);
    return false;
}

}  // namespace korvale
