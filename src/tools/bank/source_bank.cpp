#include "tools/bank/source_bank.h"

#include <algorithm>
#include <map>

#include "tools/bank/bank_order.h"
#include "tools/bank/source_parser.h"

namespace korvale::bank {

namespace {

void sort_by_place(Diagnostics& diagnostics, const std::vector<std::string>& paths) {
    std::map<std::string, std::size_t> file_order;
    for (std::size_t i = 0; i < paths.size(); ++i)
        file_order.emplace(paths[i], i);
    auto place = [&](const Diagnostic& d) {
        auto it = file_order.find(d.file);
        return std::pair(it == file_order.end() ? paths.size() : it->second, d.line);
    };
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [&](const Diagnostic& x, const Diagnostic& y) { return place(x) < place(y); });
}

}  // namespace

SourceBank read_and_check(const std::vector<std::string>& paths, const CheckOptions& options) {
    SourceBank bank;
    for (const std::string& path : paths) {
        std::vector<SourceQuestion> questions = read_source_file(path, bank.diagnostics);
        bank.per_file.push_back(questions.size());
        for (SourceQuestion& q : questions)
            bank.questions.push_back(std::move(q));
    }
    bank.counts = check_questions(bank.questions, options, bank.diagnostics);
    sort_by_place(bank.diagnostics, paths);
    return bank;
}

std::vector<const SourceQuestion*> in_bank_order(const SourceBank& bank) {
    std::vector<std::size_t> first_of_file;
    std::size_t next = 0;
    for (std::size_t n : bank.per_file) {
        first_of_file.push_back(next);
        next += n;
    }
    std::vector<const SourceQuestion*> ordered;
    for (const BankPlace& place : interleave(bank.per_file))
        ordered.push_back(&bank.questions[first_of_file[place.file] + place.index]);
    return ordered;
}

}  // namespace korvale::bank
