#include "scan_jobs.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <sys/wait.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include "input_list.h"
#include "memory_budget.h"
#include "scan_process.h"
#include "scan_row.h"
#include "scan_share.h"
#include "terminal_text.h"
#include "timeline_print.h"

namespace {

constexpr char NotReadForStop[] = "not read: stopped before its turn";

struct Job {
    ListedInput listed;
    enum class State { Waiting, Running, Done } state = State::Waiting;
    bool alone = false;  // to be read, or read, with the whole budget and no other read beside it
    std::unique_ptr<ScanProcess> process;
    CaughtOutput caught;       // a read's, once done
    bool rowFromRead = false;  // the row is the read's own, after its report
    std::string notRead;       // otherwise, why no read reported on it
    ExitStatus status = NoCode;
    ScanRow row;
};

// A row of this process's own making, for a file that no read reported on.
void SetNotRead(Job &job, ExitStatus status, const std::string &why)
{
    job.state = Job::State::Done;
    job.status = status;
    job.row = RowOf(NotReadSummary(job.listed.name, why), false);
    job.rowFromRead = false;
    job.notRead = why;
}

// How a read ended without its row: a signal, or an exit before it wrote it.
std::string EndedWithoutRow(int waited)
{
    if (WIFSIGNALED(waited))
        return std::string("its read ended by signal ") + std::to_string(WTERMSIG(waited)) + " (" +
            strsignal(WTERMSIG(waited)) + ")";
    return "its read ended without a result (exit status " + std::to_string(WEXITSTATUS(waited)) + ")";
}

class SeveralScans {
public:
    SeveralScans(const std::vector<std::string> &inputs, const ScanOptions &options, char *const *argv)
        : options_(options), argv_(argv)
    {
        for (ListedInput &listed : ListInputs(inputs))
            jobs_.emplace_back().listed = std::move(listed);
        long reads = 0;
        for (Job &job : jobs_) {
            if (!job.listed.failure.empty())
                SetNotRead(job, Unreadable, job.listed.failure);
            else
                ++reads;
        }
        const int processors = av_cpu_count();
        atOnce_ = static_cast<int>(std::clamp<long>(reads, 1, options.jobs > 0 ? options.jobs : processors));
        // Every processor a decoder thread: the band's reader adds about 6% to a decoder's
        // time. One read at a time picks as a read alone does.
        const int threads = atOnce_ > 1 ? (processors + atOnce_ - 1) / atOnce_ : 0;
        shared_ = {"", threads, media::MemoryBudget() / static_cast<std::size_t>(atOnce_)};
        // Ctrl-C and the reads' ends are waited for, not handled: nothing happens between.
        sigemptyset(&waited_);
        sigaddset(&waited_, SIGINT);
        sigaddset(&waited_, SIGCHLD);
        sigprocmask(SIG_BLOCK, &waited_, &readMask_);
        // A read starts with Ctrl-C held back until its own handler is in place.
        sigaddset(&readMask_, SIGINT);
    }

    ExitStatus Run()
    {
        for (;;) {
            StartWhatMay();
            PrintWhatIsDone();
            if (running_ == 0)
                break;
            siginfo_t signal = {};
            const int caught = sigwaitinfo(&waited_, &signal);
            if (caught == SIGINT)
                Interrupted();
            else if (caught == SIGCHLD)
                Reap();
        }
        for (Job &job : jobs_)
            if (job.state == Job::State::Waiting && !job.alone)
                SetNotRead(job, NoCode, NotReadForStop);
            else if (job.state == Job::State::Waiting)
                job.state = Job::State::Done;  // as its first read left it
        PrintWhatIsDone();
        ExitStatus worst = CodeFound;
        std::vector<ScanRow> rows;
        for (const Job &job : jobs_) {
            worst = Worst(worst, job.status);
            rows.push_back(job.row);
        }
        if (!options_.json)
            PrintTable(stdout, rows);
        return worst;
    }

private:
    // First every file with its share, then, each alone, those too large for it.
    void StartWhatMay()
    {
        if (interrupts_ > 0)
            return;
        for (Job &job : jobs_) {
            if (running_ >= atOnce_)
                return;
            if (job.state == Job::State::Waiting && !job.alone)
                Start(job, shared_);
        }
        if (running_ > 0)
            return;
        for (Job &job : jobs_)
            if (job.state == Job::State::Waiting) {
                Start(job, {"", 0, media::MemoryBudget()});
                return;
            }
    }

    void Start(Job &job, ScanShare share)
    {
        share.input = job.listed.name;
        try {
            job.process = std::make_unique<ScanProcess>(argv_, share, readMask_);
            job.state = Job::State::Running;
            ++running_;
        } catch (const std::system_error &error) {
            SetNotRead(job, Unreadable, error.what());
        }
    }

    void Reap()
    {
        int waited = 0;
        for (pid_t ended; (ended = waitpid(-1, &waited, WNOHANG)) > 0;)
            for (Job &job : jobs_)
                if (job.state == Job::State::Running && job.process->pid() == ended)
                    Finish(job, waited);
    }

    void Finish(Job &job, int waited)
    {
        --running_;
        job.caught = job.process->Caught();
        job.process.reset();
        job.state = Job::State::Done;
        if (!ReadRowText(job.caught.row, job.row)) {
            SetNotRead(job, Unreadable, EndedWithoutRow(waited));
            return;
        }
        job.rowFromRead = true;
        job.status = WIFEXITED(waited) && WEXITSTATUS(waited) <= Unreadable
            ? static_cast<ExitStatus>(WEXITSTATUS(waited))
            : Unreadable;
        if (job.row.overBudget && !job.alone && atOnce_ > 1) {
            job.alone = true;
            job.state = Job::State::Waiting;
        }
    }

    // The first Ctrl-C stops the reads as it stops one alone; the second ends them and
    // this process at once.
    void Interrupted()
    {
        ++interrupts_;
        for (const Job &job : jobs_)
            if (job.state == Job::State::Running)
                kill(job.process->pid(), SIGINT);
        if (interrupts_ == 1)
            return;
        sigprocmask(SIG_UNBLOCK, &waited_, nullptr);
        raise(SIGINT);
    }

    void PrintWhatIsDone()
    {
        for (; printed_ < jobs_.size() && jobs_[printed_].state == Job::State::Done; ++printed_)
            PrintReport(jobs_[printed_]);
    }

    // A read's report, whole; in text under the file's name and followed by a blank line.
    // In JSON, a summary for every file, of this process's making where the read made none.
    void PrintReport(const Job &job)
    {
        const bool reported = job.rowFromRead || !job.caught.out.empty() || !job.caught.err.empty();
        if (reported && !options_.json)
            std::printf("file: %s\n", TerminalText(job.listed.name).c_str());
        std::fwrite(job.caught.out.data(), 1, job.caught.out.size(), stdout);
        if (options_.json && !job.rowFromRead)
            TimelinePrinter(stdout, true).Summary(NotReadSummary(job.listed.name, job.notRead));
        std::fflush(stdout);
        std::fwrite(job.caught.err.data(), 1, job.caught.err.size(), stderr);
        if (!job.rowFromRead && job.status == Unreadable)
            std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(job.listed.name).c_str(),
                         TerminalText(job.notRead).c_str());
        if (reported && !options_.json)
            std::printf("\n");
    }

    const ScanOptions &options_;
    char *const *argv_;
    std::vector<Job> jobs_;
    int atOnce_ = 1;
    ScanShare shared_;  // each read's when several run at once
    sigset_t waited_{}, readMask_{};
    int running_ = 0;
    int interrupts_ = 0;
    std::size_t printed_ = 0;  // the jobs printed, in their order
};

}  // namespace

ExitStatus ScanSeveral(const std::vector<std::string> &inputs, const ScanOptions &options, char *const *argv)
{
    return SeveralScans(inputs, options, argv).Run();
}
