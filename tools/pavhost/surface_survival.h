// Whether the host's surfaces and display mode outlive the calls. A host in exclusive
// full-screen mode loses its surfaces (IsLost, Blt and Flip answer DDERR_SURFACELOST, until
// it restores them) when a window of another thread takes the activation from it, and
// may lose its display mode with them: a plug-in must cost it neither.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <string>
#include <vector>

#include "direct_draw_host.h"
#include "display_mode.h"
#include "plugin_module.h"

struct HostState {
    HRESULT surfaceALost = DD_OK;  // surface A's IsLost()
    HRESULT surfaceBLost = DD_OK;  // surface B's
    long lostPresents = 0;         // presents since the host opened that answered DDERR_SURFACELOST
    DisplayMode mode;              // the display mode now
};

// The state of the host and of the surfaces it gives the plug-in.
HostState ReadHostState(const DirectDrawHost &host, const HostSurfaces &surfaces);

class SurvivalCheck {
public:
    explicit SurvivalCheck(const DisplayMode &modeAtOpen) : modeAtOpen_(modeAtOpen) {}

    // One line for each loss or change that `now` shows and no earlier look named, each
    // beginning with `when`, e.g. "call 20 InterlaceStart 0: expected surface A kept, IsLost
    // answers DDERR_SURFACELOST"; empty when there is none.
    std::vector<std::string> Look(const HostState &now, const std::string &when);

private:
    static constexpr int KindCount = 4;  // surface A, surface B, presents, display mode

    DisplayMode modeAtOpen_;
    bool named_[KindCount] = {};
};
