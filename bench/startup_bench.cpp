// Start-up: from the fork and exec of the real game in a pseudo-terminal to
// the arrival of its first banner row, over many runs; once with no sound
// device and once with a device that keeps real time, whose opening must not
// delay the screen. Beside it the floor: a trivial program linked with the
// same libraries (startup_floor) that writes the same row, its runs taken in
// turn with the game's so that both see the same machine.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "support/figures.h"
#include "support/game_folder.h"
#include "support/game_screens.h"
#include "support/paced_sound_device.h"
#include "support/pty_run.h"
#include "support/temp_dir.h"

namespace bench {
namespace {

constexpr double kGoalMs = 10.0;

std::optional<double> first_row_ms(const PtyRunOptions& options, const std::string& program) {
    PtyRun run(options, program);
    const std::optional<Clock::time_point> shown = run.wait_for(banner_first_row);
    if (!shown) return std::nullopt;
    return std::chrono::duration<double, std::milli>(*shown - run.started()).count();
}  // each run is killed here, in the banner

bool first_rows(const std::string& name, int runs, bool with_device) {
    korvale::test::GameFolder folder;
    std::optional<PacedSoundDevice> device;
    PtyRunOptions options{folder.path(), {}};
    if (with_device) {
        device.emplace(folder.path());
        options.environment.push_back(device->environment());
    }
    std::vector<double> ms, floor_ms;
    for (int i = 0; i < runs; ++i) {
        // Each goes first in every other pair: a start that follows the
        // other program's run finds the machine as that run left it.
        std::optional<double> game, floor;
        if (i % 2 == 0) {
            game = first_row_ms(options, KORVALE_BINARY);
            floor = first_row_ms(options, STARTUP_FLOOR);
        } else {
            floor = first_row_ms(options, STARTUP_FLOOR);
            game = first_row_ms(options, KORVALE_BINARY);
        }
        if (!game || !floor) {
            std::cerr << "startup_bench: no banner row\n";
            return false;
        }
        ms.push_back(*game);
        floor_ms.push_back(*floor);
    }
    const double p50 = median(ms);
    const double floor_p50 = median(floor_ms);
    report({"4 start-up: exec to first banner row, " + name, fixed(p50, 2) + " ms",
            "min " + fixed(minimum(ms), 2) + ", max " + fixed(maximum(ms), 2) + " ms, " +
                std::to_string(runs) + " runs",
            "< " + fixed(kGoalMs, 0) + " ms", verdict(p50 < kGoalMs)});
    report({"4   trivial program linked with the same libraries, " + name,
            fixed(floor_p50, 2) + " ms",
            "min " + fixed(minimum(floor_ms), 2) + ", max " + fixed(maximum(floor_ms), 2) + " ms",
            "", "-"});
    constexpr double kGoalAboveFloorMs = 0.5;
    report({"4   Korvale minus that program, " + name, fixed(p50 - floor_p50, 2) + " ms", "medians",
            "<= " + fixed(kGoalAboveFloorMs, 1) + " ms",
            verdict(p50 - floor_p50 <= kGoalAboveFloorMs)});
    return true;
}

// The same measurement for a program that only prints its directory: what
// the fork, the exec and the pseudo-terminal cost by themselves.
void reference(int runs) {
    korvale::test::GameFolder folder;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        PtyRun run({folder.path(), {}}, "/bin/pwd");
        const std::string text = folder.path().string();
        if (const auto shown =
                run.wait_for([&](const VtermScreen& s) { return screen_contains(s, text); }))
            ms.push_back(std::chrono::duration<double, std::milli>(*shown - run.started()).count());
    }
    report({"4   for reference: /bin/pwd, exec to its output", fixed(median(ms), 2) + " ms",
            "min " + fixed(minimum(ms), 2) + ", max " + fixed(maximum(ms), 2) + " ms", "", "-"});
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const bool ok = bench::first_rows("no sound device", runs, false) &&
                    bench::first_rows("real-time sound device", runs, true);
    bench::reference(runs);
    return ok ? 0 : 1;
}
