#include "scenario_runner.h"

#include <climits>
#include <cstdio>

#include "call_check.h"
#include "counter_clock.h"
#include "direct_draw_host.h"
#include "exit_status.h"
#include "host_window.h"
#include "plugin_module.h"
#include "png_capture.h"
#include "rule_model.h"
#include "stretch_presenter.h"
#include "surface_survival.h"
#include "test_picture.h"
#include "timeline.h"

namespace {

// Long enough for the X server to show the window before the first call.
constexpr double FirstShowMs = 300;
// The picture keeps moving between calls for this long.
constexpr double BetweenCallsMs = 100;
constexpr DWORD FrameMs = PresentPeriodMs;
// What PreQueue's value holds before the call, so that the clearing shows.
constexpr std::uint32_t ValueBeforePreQueue = 0xA5A5A5A5;

ExitStatus Fail(const std::string &error)
{
    std::fprintf(stderr, "pavhost: %s\n", error.c_str());
    return ExitStatus::Failed;
}

class Stage {
public:
    explicit Stage(const DirectDrawHost &host) : host_(host) {}

    // Draws, presents and pumps messages for `ms`; false once the window is closed.
    bool Animate(double ms)
    {
        const LONGLONG start = Timestamp();
        do {
            DrawTestPicture(host_.Picture(), frame_++);
            host_.Present();
            if (!PumpMessages())
                return false;
            Sleep(FrameMs);
        } while (MillisecondsBetween(start, Timestamp()) < ms);
        return true;
    }

private:
    const DirectDrawHost &host_;
    int frame_ = 0;
};

Watched WatchedFor(const HookCall &call, Target target)
{
    const HookKind kind = call.hook->kind;
    if (kind == HookKind::Interlace || kind == HookKind::InterlaceReversed || target == Target::Screen)
        return Watched::Screen;
    return target == Target::Offscreen ? Watched::SurfaceB : Watched::StretchedScreen;
}

// Surface B reaches the screen only through a presenter, stretched across it.
bool Presented(Target target)
{
    return target == Target::Stretched || target == Target::FullScreen;
}

Cooperation CooperationFor(Target target)
{
    switch (target) {
    case Target::Offscreen:
        return Cooperation::Window;
    case Target::FullScreen:
        return Cooperation::FullScreen;
    case Target::Screen:
    case Target::Stretched:
        break;
    }
    return Cooperation::WholeScreen;
}

// What every call of a run is made with.
struct CallSetting {
    const PluginModule &plugin;
    const DirectDrawHost &host;
    bool stretched;  // surface B reaches the screen only through a presenter
    HostSurfaces surfaces;
    SurfaceMemory surfaceBMemory;  // read when surface B is the offscreen picture
    bool capture;
    LONGLONG scenarioStart;
};

CallRecord MakeCall(const CallSetting &setting, const HookCall &call, Watched watched)
{
    CallRecord record;
    record.call = call;
    record.watched = watched;
    record.valueBefore = record.valueAfter = ValueBeforePreQueue;
    BandMonitor monitor(watched, setting.surfaceBMemory, setting.capture);
    std::unique_ptr<StretchPresenter> presenter =
        setting.stretched ? std::make_unique<StretchPresenter>(setting.host) : nullptr;
    const LONGLONG start = Timestamp();
    record.result = setting.plugin.CallHook(call, setting.surfaces, &record.valueAfter);
    const LONGLONG end = Timestamp();
    // The monitor's last sample sees the picture as the call left it, once presented.
    if (presenter)
        presenter->WaitForNextFrame();
    record.seen = monitor.Finish(start);
    record.atMs = MillisecondsBetween(setting.scenarioStart, start);
    record.tookMs = MillisecondsBetween(start, end);
    return record;
}

PixelCopy ReadWholePicture(Watched watched, const SurfaceMemory &surfaceB)
{
    PixelCopy copy;
    MakeWatchedReader(watched, surfaceB)->Read(INT_MAX, copy);
    return copy;
}

std::string DescribeSurfaceB(Target target)
{
    if (target == Target::Screen)
        return "the primary surface";
    const std::string offscreen =
        "offscreen " + std::to_string(PictureWidth) + "x" + std::to_string(PictureHeight) + " 32-bit";
    const std::string period = std::to_string(PresentPeriodMs) + " ms";
    if (target == Target::Stretched)
        return offscreen + ", stretched across the screen every " + period;
    if (target == Target::FullScreen)
        return offscreen + ", stretched into the full-screen back buffer and flipped every " + period;
    return offscreen;
}

void Append(const std::vector<std::string> &lines, std::vector<std::string> &to)
{
    to.insert(to.end(), lines.begin(), lines.end());
}

// The check of one call: its differences from the rules, then what the host lost by then.
void CheckCall(const CallSetting &setting, const CallRecord &record, const Expectation &expected,
               SurvivalCheck &survival, RunSummary &summary)
{
    Append(CompareCall(record, expected, record.watched != Watched::Screen, setting.stretched), summary.failures);
    Append(survival.Look(ReadHostState(setting.host, setting.surfaces), CallHeading(record)), summary.failures);
}

// Makes the calls one at a time, the picture moving between them, each written to the
// timeline, added to the summary and, for --check, compared with the rules; the host's
// surfaces are looked at once more after the last. False with the reason when a capture
// cannot be written or the window is closed.
bool MakeCalls(const Options &options, const CallSetting &setting, Stage &stage, TimelineWriter &timeline,
               RunSummary &summary, std::string &error)
{
    RuleModel model;
    SurvivalCheck survival(setting.host.ModeAtOpen());
    for (std::size_t i = 0; i < options.calls.size(); ++i) {
        CallRecord record = MakeCall(setting, options.calls[i], WatchedFor(options.calls[i], options.target));
        record.number = static_cast<int>(i) + 1;
        timeline.Call(record);
        AddToSummary(record, summary);
        if (setting.capture &&
            !WriteCallCaptures(options.captureDir, record, ReadWholePicture(record.watched, setting.surfaceBMemory),
                               error))
            return false;
        if (options.check)
            CheckCall(setting, record, model.Next(options.calls[i]), survival, summary);
        if (!stage.Animate(BetweenCallsMs)) {
            error = "the window was closed after " + std::to_string(summary.calls) + " of " +
                std::to_string(options.calls.size()) + " calls";
            return false;
        }
    }
    if (options.check)
        Append(survival.Look(ReadHostState(setting.host, setting.surfaces), "after the last call"), summary.failures);
    return true;
}

}  // namespace

ExitStatus RunScenario(const Options &options)
{
    std::string error;
    const std::string dllPath = options.dllPath.empty() ? DllBesideProgram() : options.dllPath;
    PluginModule plugin;
    if (!plugin.LoadAndCheckExports(dllPath, error))
        return Fail(error);
    const bool stretched = Presented(options.target);
    HWND window = CreateHostWindow(stretched);
    if (window == nullptr)
        return Fail("cannot create the window (error " + std::to_string(GetLastError()) + ")");
    DirectDrawHost host;
    if (!host.Open(window, CooperationFor(options.target), error))
        return Fail(error);

    const std::unique_ptr<TimelineWriter> timeline = options.json ? MakeJsonTimeline() : MakeTextTimeline();
    const RunDescription run = {dllPath, DescribeSurfaceB(options.target), stretched};
    timeline->Begin(run);
    Stage stage(host);
    if (!stage.Animate(FirstShowMs))
        return Fail("the window was closed after 0 of " + std::to_string(options.calls.size()) + " calls");
    const HostSurfaces surfaces = {host.Primary(), options.target == Target::Screen ? host.Primary() : host.Picture()};
    // The capture folder was checked with the command line, before the plug-in was loaded.
    const CallSetting setting = {
        plugin, host, stretched, surfaces, host.PictureMemory(), !options.captureDir.empty(), Timestamp()};
    RunSummary summary;
    summary.checked = options.check;
    if (!MakeCalls(options, setting, stage, *timeline, summary, error))
        return Fail(error);
    timeline->End(run, summary);
    return summary.failures.empty() ? ExitStatus::Done : ExitStatus::Failed;
}
