#include "support/cpu_meter.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace bench {

namespace {

constexpr auto kSampleEvery = std::chrono::milliseconds(5);

bool read_schedstat(const std::filesystem::path& task, std::uint64_t& cpu_ns) {
    std::ifstream in(task / "schedstat");
    return static_cast<bool>(in >> cpu_ns);
}

std::uint64_t read_switches(const std::filesystem::path& task) {
    std::ifstream in(task / "status");
    std::string line;
    std::uint64_t total = 0;
    while (std::getline(in, line)) {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
            if (line.rfind(key, 0) == 0) total += std::stoull(line.substr(std::string(key).size()));
    }
    return total;
}

}  // namespace

CpuMeter::CpuMeter(pid_t pid) : pid_(pid) {
    sample(true);
    sampler_ = std::thread([this] {
        while (!stop_) {
            std::this_thread::sleep_for(kSampleEvery);
            sample(false);
        }
    });
}

CpuMeter::~CpuMeter() {
    if (sampler_.joinable()) stop();
}

void CpuMeter::sample(bool first) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        std::uint64_t cpu_ns = 0;
        if (!read_schedstat(entry.path(), cpu_ns)) continue;  // ended meanwhile
        const std::uint64_t switches = read_switches(entry.path());
        const int tid = std::stoi(entry.path().filename().string());
        std::lock_guard lock(mutex_);
        auto [it, inserted] = threads_.try_emplace(tid);
        if (inserted && first) {
            it->second.cpu_ns_at_start = cpu_ns;
            it->second.switches_at_start = switches;
        }
        it->second.cpu_ns = cpu_ns;
        it->second.switches = switches;
    }
}

CpuUse CpuMeter::stop() {
    stop_ = true;
    sampler_.join();
    sample(false);
    std::lock_guard lock(mutex_);
    CpuUse use;
    for (const auto& [tid, thread] : threads_) {
        use.cpu_ns += static_cast<double>(thread.cpu_ns - thread.cpu_ns_at_start);
        use.switches += thread.switches - thread.switches_at_start;
        ++use.threads;
    }
    return use;
}

}  // namespace bench
