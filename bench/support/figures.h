// The figures a benchmark program reports, one line each, for bench/run to
// gather into one table: "FIGURE<TAB>name<TAB>value<TAB>spread<TAB>goal<TAB>verdict",
// and "NOTE<TAB>text" for what the table should say beside them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct Figure {
    std::string name;
    std::string value;   // the median, with its unit
    std::string spread;  // p99, or min..max, where it matters
    std::string goal;
    std::string verdict;  // "pass", "miss", or "-" for a figure without a goal
};

void report(const Figure& figure);
void note(std::string_view text);

std::string verdict(bool met);

// Statistics over samples; the vector is sorted in place.
double median(std::vector<double>& samples);
double percentile(std::vector<double>& samples, double fraction);  // 0.99 for p99
double minimum(const std::vector<double>& samples);
double maximum(const std::vector<double>& samples);

// A number with a fixed count of decimals.
std::string fixed(double value, int decimals);

}  // namespace bench
