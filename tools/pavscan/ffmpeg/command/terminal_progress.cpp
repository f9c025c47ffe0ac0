/*
 * Draws one line over itself at a limited rate, remembering how wide it has been so that both a
 * shorter redraw and Clear can blank what is left.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include "progress_text.h"

namespace {

constexpr std::chrono::milliseconds RedrawEvery{250};

}  // namespace

TerminalProgress::TerminalProgress(std::FILE *out, double total, bool shown)
    : out_(out), total_(total), enabled_(shown && isatty(fileno(out)) == 1)
{
}

void TerminalProgress::Update(double position)
{
    const auto now = std::chrono::steady_clock::now();
    if (!enabled_ || now - drawn_ < RedrawEvery)
        return;
    drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - begun_).count();
    // fprintf's count includes the "\r", which takes no column.
    const int width = std::fprintf(out_, "\r%s", ProgressText(position, total_, elapsed).c_str()) - 1;
    for (int i = width; i < width_; ++i)  // a shorter line leaves none of the last one behind
        std::fputc(' ', out_);
    // Keeps the widest line since the start, so Clear's padding covers them all.
    width_ = width > width_ ? width : width_;
    std::fflush(out_);
    shown_ = true;
}

void TerminalProgress::Clear()
{
    if (!shown_)
        return;
    std::fprintf(out_, "\r%*s\r", width_, "");
    std::fflush(out_);
    shown_ = false;
    drawn_ = {};  // back at once after other output
}
