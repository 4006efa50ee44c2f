#include "support/tone_analysis.h"

#include <cmath>

namespace korvale::test {

namespace {

struct EdgeLine {
    double at_zero;     // edge position at half-cycle count 0
    double half_cycle;  // samples per half-cycle
    double at(double count) const { return at_zero + half_cycle * count; }
};

// Least squares over edges first..last (indices into `edges`, the count).
EdgeLine fit_edges(const std::vector<int64_t>& edges, size_t first, size_t last) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = first; i <= last; ++i) {
        const double x = static_cast<double>(i);
        // The sign changed somewhere after the sample before: half a sample early on average.
        const double y = static_cast<double>(edges[i]) - 0.5;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {(sy - slope * sx) / n, slope};
}

// Runs of edges with the same spacing; the interval holding a change of tone
// joins neither or falls at a run's end, so fits leave out each run's end edges.
std::vector<std::pair<size_t, size_t>> edge_runs(const std::vector<int64_t>& edges) {
    std::vector<std::pair<size_t, size_t>> runs;
    size_t first = 0;
    double sum = 0;
    for (size_t i = 1; i < edges.size(); ++i) {
        const double interval = static_cast<double>(edges[i] - edges[i - 1]);
        const size_t count = i - 1 - first;
        const double mean = count ? sum / static_cast<double>(count) : interval;
        if (count && std::abs(interval - mean) > std::max(1.5, 0.03 * mean)) {
            runs.emplace_back(first, i - 1);
            first = i - 1;
            sum = 0;
        }
        sum += interval;
    }
    if (!edges.empty()) runs.emplace_back(first, edges.size() - 1);
    return runs;
}

std::vector<HeardTone> tones_in(const std::vector<int16_t>& samples, int64_t begin, int64_t end,
                                double rate) {
    std::vector<int64_t> edges;
    for (int64_t i = begin + 1; i < end; ++i)
        if ((samples[static_cast<size_t>(i)] > 0) != (samples[static_cast<size_t>(i - 1)] > 0))
            edges.push_back(i);
    std::vector<EdgeLine> lines;
    for (const auto& [first, last] : edge_runs(edges))
        if (last - first >= 3) lines.push_back(fit_edges(edges, first + 1, last - 1));
    std::vector<HeardTone> tones;
    for (size_t k = 0; k < lines.size(); ++k) {
        HeardTone tone{static_cast<double>(begin), static_cast<double>(end),
                       rate / (2 * lines[k].half_cycle)};
        if (k > 0) tone.begin = tones.back().end;
        if (k + 1 < lines.size()) {
            const EdgeLine& a = lines[k];
            const EdgeLine& b = lines[k + 1];
            const double count = (b.at_zero - a.at_zero) / (a.half_cycle - b.half_cycle);
            tone.end = a.at(count);
        }
        tones.push_back(tone);
    }
    return tones;
}

}  // namespace

std::vector<SoundBurst> find_sound_bursts(const std::vector<int16_t>& samples, double rate) {
    std::vector<SoundBurst> bursts;
    const auto size = static_cast<int64_t>(samples.size());
    for (int64_t i = 0; i < size;) {
        if (samples[static_cast<size_t>(i)] == 0) {
            ++i;
            continue;
        }
        int64_t end = i;
        while (end < size && samples[static_cast<size_t>(end)] != 0)
            ++end;
        bursts.push_back({i, end, tones_in(samples, i, end, rate)});
        i = end;
    }
    return bursts;
}

double period_boundary(double run_begin, uint64_t periods, double rate) {
    return run_begin + std::round(static_cast<double>(periods) * 2048.0 * rate / 1193180.0);
}

}  // namespace korvale::test
