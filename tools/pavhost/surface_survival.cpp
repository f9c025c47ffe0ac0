/*
 * Checks that the host's surfaces, presents and display mode have survived the calls so far.
 * ReadHostState takes a snapshot, and Look turns it into lines headed by `when`, recording in
 * named_ which kinds it has reported. One SurvivalCheck must therefore serve a whole run, or the
 * same loss would be reported again.
 */
#include "surface_survival.h"

#include "hook_table.h"

namespace {

std::string ResultText(HRESULT result)
{
    return result == DDERR_SURFACELOST ? "DDERR_SURFACELOST" : Hex(static_cast<std::uint32_t>(result));
}

struct Finding {
    bool found;
    std::string text;
};

}  // namespace

HostState ReadHostState(const DirectDrawHost &host, const HostSurfaces &surfaces)
{
    HostState state;
    // When both pointers name one surface, its loss is found twice, as A and as B.
    state.surfaceALost = surfaces.a->IsLost();
    state.surfaceBLost = surfaces.b->IsLost();
    state.lostPresents = host.LostPresents();
    state.mode = host.ModeNow();
    return state;
}

std::vector<std::string> SurvivalCheck::Look(const HostState &now, const std::string &when)
{
    // Lost surfaces stay lost and presents keep failing: each kind is named where it is
    // first seen, not again for every call after it.
    const Finding findings[KindCount] = {
        {now.surfaceALost != DD_OK, "expected surface A kept, IsLost answers " + ResultText(now.surfaceALost)},
        {now.surfaceBLost != DD_OK, "expected surface B kept, IsLost answers " + ResultText(now.surfaceBLost)},
        {now.lostPresents > 0,
         "expected every present to succeed, " + std::to_string(now.lostPresents) + " answered DDERR_SURFACELOST"},
        {!(now.mode == modeAtOpen_),
         "expected the display mode kept at " + DescribeDisplayMode(modeAtOpen_) + ", it is " +
             DescribeDisplayMode(now.mode)},
    };
    std::vector<std::string> lines;
    // A finding's row is also its index in named_, so the rows must keep their order between
    // calls.
    for (int kind = 0; kind < KindCount; ++kind) {
        if (findings[kind].found && !named_[kind]) {
            named_[kind] = true;
            lines.push_back(when + ": " + findings[kind].text);
        }
    }
    return lines;
}
