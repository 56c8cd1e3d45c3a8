#include "bench/support/bench_run.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench_support {

bool smoke_run()
{
    const char* value = std::getenv("QEN_BENCH_SMOKE");
    return value && *value && std::strcmp(value, "0") != 0;
}

int iterations(int n) { return smoke_run() ? 1 : n; }

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

std::vector<std::function<void()>>& closes()
{
    static std::vector<std::function<void()>> registered;
    return registered;
}

// The console's report, counting the runs that ended in an error.
class counting_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) ++errors;
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

// A benchmark's name split into its family (the name with its argument values left out) and its
// arguments: "BM_Sort/5000/iterations:3" is family "BM_Sort//iterations:3" with {5000}, and
// "BM_Panes/bars:2000/panes:12" family "BM_Panes/bars:/panes:" with {2000, 12}.
struct instance_name {
    std::string family;
    std::vector<long long> args;
};

bool is_number(const std::string& text)
{
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The library's own suffixes ("iterations:5", "repeats:3", "threads:2", "min_time:..."), part of
// the family and never a size.
bool is_run_setting(const std::string& key)
{
    return key == "iterations" || key == "repeats" || key == "threads" || key == "min_time" ||
           key == "min_warmup_time";
}

instance_name split_name(const std::string& name)
{
    instance_name out;
    std::stringstream parts(name);
    std::string part;
    bool first = true;
    while (std::getline(parts, part, '/')) {
        if (!first) out.family += '/';
        first = false;
        const size_t colon = part.find(':');
        if (is_number(part)) {
            out.args.push_back(std::stoll(part));
        } else if (colon != std::string::npos && !is_run_setting(part.substr(0, colon)) &&
                   is_number(part.substr(colon + 1))) {
            out.family += part.substr(0, colon + 1);
            out.args.push_back(std::stoll(part.substr(colon + 1)));
        } else {
            out.family += part;
        }
    }
    return out;
}

// Smaller: fewer elements in all (the product of the arguments), then the first argument.
bool smaller(const std::vector<long long>& a, const std::vector<long long>& b)
{
    auto size = [](const std::vector<long long>& args) {
        long double product = 1;
        for (long long v : args) product *= static_cast<long double>(v < 1 ? 1 : v);
        return product;
    };
    const long double sa = size(a), sb = size(b);
    if (sa != sb) return sa < sb;
    return a < b;
}

std::string regex_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::strchr(".[]{}()*+?^$|\\", c)) out += '\\';
        out += c;
    }
    return out;
}

// The names of the benchmarks the command line selects, as the library lists them.
std::vector<std::string> listed_benchmarks(std::vector<char*> args)
{
    static char list_flag[] = "--benchmark_list_tests=true";
    args.push_back(list_flag);
    int argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data());
    std::ostringstream listing;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&listing);
    lister.SetErrorStream(&listing);
    benchmark::RunSpecifiedBenchmarks(&lister);
    std::vector<std::string> names;
    std::istringstream lines(listing.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// An anchored alternation of the smallest instance of every family, in the listed order.
std::string smallest_of_each_family(const std::vector<std::string>& names)
{
    std::map<std::string, size_t> chosen;
    std::vector<std::string> order;
    std::vector<instance_name> split;
    for (const std::string& name : names) split.push_back(split_name(name));
    for (size_t i = 0; i < names.size(); ++i) {
        auto [it, fresh] = chosen.emplace(split[i].family, i);
        if (fresh) order.push_back(split[i].family);
        else if (smaller(split[i].args, split[it->second].args)) it->second = i;
    }
    std::string filter;
    for (const std::string& family : order) {
        if (!filter.empty()) filter += '|';
        filter += '^' + regex_escaped(names[chosen[family]]) + '$';
    }
    return filter;
}

}  // namespace

void close_before_exit(std::function<void()> close) { closes().push_back(std::move(close)); }

int run_benchmarks(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string filter;
    if (smoke_run()) {
        const std::vector<std::string> names = listed_benchmarks(args);
        if (names.empty()) return 1;
        filter = smallest_of_each_family(names);
        // One iteration of each (a minimum time of zero is met by the first).
        static char list_off[] = "--benchmark_list_tests=false";
        static char min_time[] = "--benchmark_min_time=0";
        static char repetitions[] = "--benchmark_repetitions=1";
        args.insert(args.end(), {list_off, min_time, repetitions});
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    counting_reporter reporter;
    const size_t ran = filter.empty() ? benchmark::RunSpecifiedBenchmarks(&reporter)
                                      : benchmark::RunSpecifiedBenchmarks(&reporter, filter);
    for (auto it = closes().rbegin(); it != closes().rend(); ++it) (*it)();
    closes().clear();
    benchmark::Shutdown();
    return ran == 0 || reporter.errors > 0 ? 1 : 0;
}

}  // namespace bench_support
