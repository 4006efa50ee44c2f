// Finds the square-wave tones in recorded samples. A burst is a stretch
// without a single silent sample; within it tones are told apart by their
// half-cycle length. The wave's phase runs on from tone to tone, so each tone's
// edges lie on a line (edge position over half-cycle count) and two tones meet
// where their lines cross: boundaries come out to a fraction of a sample.
#pragma once

#include <cstdint>
#include <vector>

namespace korvale::test {

struct HeardTone {
    double begin;  // in samples from the recording's start
    double end;
    double frequency;  // Hz
    double length() const { return end - begin; }
};

struct SoundBurst {
    int64_t begin;  // first sounding sample
    int64_t end;    // one past the last
    std::vector<HeardTone> tones;
};

std::vector<SoundBurst> find_sound_bursts(const std::vector<int16_t>& samples, double rate);

// Where the end of player period `periods` of a run that began at `run_begin`
// falls, in samples.
double period_boundary(double run_begin, uint64_t periods, double rate);

}  // namespace korvale::test
