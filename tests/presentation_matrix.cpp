// Every presentation in the table, at full size, with every wrong-band recording: one line
// a row, then what each family reads. Run by scripts/presentations.sh, not by the tests.
//
//   presentation_matrix [--size WxH] [--jobs N] [--only TEXT] [--details]
//   presentation_matrix --markdown
//
// --details prints each row's filters and encoding, and pavscan's output for every row
// that does not read all its codes; a wrong code or a failure is always printed.
// Exit status 0 when nothing read a wrong code and every row marked as reading reads.
// --markdown prints the table itself, nothing made or read: docs/recording.md shows it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pavscan_inputs.h"
#include "presentation_judge.h"
#include "presentation_table.h"

namespace {

using presentation::Demand;
using presentation::Outcome;
using presentation::Presentation;

// One recording to make and read. The pointer stays valid because the table is a static vector
// that is not changed after it is built. Two jobs are pushed for each row, codes first, and main
// later relies on that pairing.
struct Job {
    const Presentation *shown;
    presentation::Recording recording;
    std::string name;
    // Starts as Failed, so a job that was never judged could not count as a row that reads.
    presentation::Judged judged{Outcome::Failed, "", "", ""};
};

struct Options {
    int width = 640, height = 360;
    int jobs = std::max(1u, std::thread::hardware_concurrency() / 2);
    std::string only;
    bool details = false;
    bool markdown = false;
};

bool Parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i], value = i + 1 < argc ? argv[i + 1] : "";
        if (key == "--details")
            options.details = true;
        else if (key == "--markdown")
            options.markdown = true;
        else if (key == "--size" && std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) == 2)
            ++i;
        else if (key == "--jobs" && (options.jobs = std::atoi(value.c_str())) > 0)
            ++i;
        else if (key == "--only" && i + 1 < argc)
            options.only = argv[++i];
        else
            return false;
    }
    return options.width >= 16 && options.height >= 16;
}

void RunAll(std::vector<Job> &jobs, int threads, const std::string &folder)
{
    // Shared by the workers: next++ gives each index to exactly one of them. No lock is needed, as
    // each writes only its own job's result and the vector does not grow while they run.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < jobs.size();)
                jobs[i].judged = presentation::Judge(*jobs[i].shown, jobs[i].recording, folder, jobs[i].name);
        });
    for (std::thread &worker : workers)
        worker.join();
}

// Each row as the table states it: where the band must read, how the path coded it, and
// whether every code must read and does with today's decoder.
void PrintMarkdown()
{
    std::printf("| Family | Presentation | Coded as | Band read at | Must read | Reads now |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Presentation &shown : presentation::Presentations()) {
        char band[48] = "not judged";
        if (shown.pitch != 0)
            std::snprintf(band, sizeof band, "row %g, %.2f px a row", shown.top, shown.pitch);
        const bool every = shown.demand == Demand::EveryCode;
        std::printf("| %s | %s | %s | %s | %s | %s |\n", shown.family, shown.name, shown.encoding.name, band,
                    every ? "every code" : "best effort", every ? (shown.reads ? "yes" : "not yet") : "-");
    }
}

struct Tally {
    int rows = 0;
    std::map<Outcome, int> codes;
    int negativesWrong = 0;
};

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: presentation_matrix [--size WxH] [--jobs N] [--only TEXT] [--details]\n"
                     "       presentation_matrix --markdown\n");
        return 2;
    }
    if (options.markdown) {
        PrintMarkdown();
        return 0;
    }
    const TemporaryFolder folder("pavscan_matrix");
    std::vector<Job> jobs;
    for (const Presentation &shown : presentation::Presentations()) {
        const std::string row = std::string(shown.family) + ", " + shown.name;
        if (row.find(options.only) == std::string::npos)
            continue;
        presentation::Recording recording{options.width, options.height, shown.background, {}};
        const std::string prefix = "row" + std::to_string(jobs.size());
        jobs.push_back({&shown, recording, prefix + "_codes"});
        recording.negatives = presentation::NegativesFor(shown);
        jobs.push_back({&shown, recording, prefix + "_negatives"});
    }
    RunAll(jobs, options.jobs, folder.path());

    std::printf("%dx%d at %d fps, %zu recordings\n\n", options.width, options.height, presentation::Rate, jobs.size());
    std::printf("%-28s %-48s %-6s %-7s %-8s %-14s %s\n", "family", "presentation", "demand", "marked", "codes",
                "wrong bands", "read at");
    std::map<std::string, Tally> families;
    std::vector<std::string> order;
    bool passed = true;
    // Each row's two recordings side by side: its codes, then its wrong bands.
    for (std::size_t i = 0; i + 1 < jobs.size(); i += 2) {
        const Job &codes = jobs[i], &negatives = jobs[i + 1];
        const Presentation &shown = *codes.shown;
        const bool wrong = negatives.judged.outcome != Outcome::None;
        const bool every = shown.demand == Demand::EveryCode;
        std::printf("%-28s %-48s %-6s %-7s %-8s %-14s %s\n", shown.family, shown.name, every ? "every" : "best",
                    every ? (shown.reads ? "reads" : "not yet") : "-", presentation::OutcomeName(codes.judged.outcome),
                    presentation::OutcomeName(negatives.judged.outcome), codes.judged.geometry.c_str());
        if (options.details)
            std::printf("  made by: %s%s%s %s\n", *shown.filters ? "-vf '" : "", shown.filters,
                        *shown.filters ? "'" : "no filter,", shown.encoding.options);
        if (!codes.judged.misplaced.empty())
            std::printf("  misplaced: %s\n", codes.judged.misplaced.c_str());
        const Outcome outcome = codes.judged.outcome;
        if (outcome == Outcome::Wrong || outcome == Outcome::Failed || (options.details && outcome != Outcome::Reads))
            std::printf("  %s", codes.judged.scan.c_str());
        if (wrong)
            std::printf("  wrong bands: %s", negatives.judged.scan.c_str());
        passed = passed && !wrong && codes.judged.outcome != Outcome::Wrong &&
            !(every && shown.reads && (codes.judged.outcome != Outcome::Reads || !codes.judged.misplaced.empty()));
        if (!families.count(shown.family))
            order.push_back(shown.family);
        Tally &tally = families[shown.family];
        ++tally.rows;
        ++tally.codes[codes.judged.outcome];
        tally.negativesWrong += wrong;
    }

    std::printf("\n%-28s %5s %6s %8s %5s %6s %7s  %s\n", "family", "rows", "reads", "partial", "none", "wrong",
                "failed", "wrong bands read as a code");
    for (const std::string &family : order) {
        Tally &tally = families[family];
        std::printf("%-28s %5d %6d %8d %5d %6d %7d  %d of %d\n", family.c_str(), tally.rows,
                    tally.codes[Outcome::Reads], tally.codes[Outcome::Partial], tally.codes[Outcome::None],
                    tally.codes[Outcome::Wrong], tally.codes[Outcome::Failed], tally.negativesWrong, tally.rows);
    }
    return passed ? 0 : 1;
}
