#include "tools/bank/bank_order.h"

#include <algorithm>
#include <cstdint>

namespace korvale::bank {

std::vector<BankPlace> interleave(const std::vector<std::size_t>& questions_per_file) {
    std::vector<BankPlace> places;
    for (std::size_t file = 0; file < questions_per_file.size(); ++file)
        for (std::size_t i = 0; i < questions_per_file[file]; ++i)
            places.push_back({file, i});
    // (2i + 1) / 2n compared exactly in integers, so no rounding decides a tie.
    auto earlier = [&](const BankPlace& x, const BankPlace& y) {
        auto lhs = static_cast<uint64_t>(2 * x.index + 1) * questions_per_file[y.file];
        auto rhs = static_cast<uint64_t>(2 * y.index + 1) * questions_per_file[x.file];
        return lhs != rhs ? lhs < rhs : x.file < y.file;
    };
    std::sort(places.begin(), places.end(), earlier);
    return places;
}

}  // namespace korvale::bank
