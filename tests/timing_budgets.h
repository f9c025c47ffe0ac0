// How much time the tests allow around the plug-in's waits, each with its reason.
// Upper bounds are generous: CI has two cores, Wine's server runs beside each test, and a
// loaded machine wakes late. Lower bounds are strict: a hold that ends early is a fault
// however busy the machine is. Speed goals live in the benchmarks, not here.
// tests/end_to_end/capture_test.sh reads CaptureHoldSlackMs and CaptureAgreementMs from
// this file: keep them whole numbers, written as `Name = N;`.
#pragma once

namespace timing {

// A hold is measured by another clock than the one that timed it: one tick of it aside.
inline constexpr double ClockTickMs = 1;

// A call that waits for nothing (a refusal, a hook with nothing to show) returns within
// this: far below every hold, yet long enough for a late wake.
inline constexpr double AtOnceMs = 100;

// A surface call that fails before anything is drawn, through the recording wrapper and
// the patched imports: still well below the 300 ms hold those tests ask for.
inline constexpr double FailsBeforeDrawingMs = 200;

// The call refused while another thread's call holds its code: the two threads compete
// for two cores with Wine's server, so it may be scheduled late.
inline constexpr double RefusedBesideAHoldMs = 200;

// A hold on a surface may end this much late: a sleep that wakes late, then the second
// Lock and the copy back.
inline constexpr double SurfaceHoldSlackMs = 300;

// An overlay hold may end this much late, past the overlay's own grace where that bounds
// the call: its timer, its drawing and the window's end all go through Wine's server.
inline constexpr double OverlayHoldSlackMs = 500;

// Seen from outside by sampling the screen, the overlay's code may appear this much later
// and vanish this much sooner than its hold: the watch's sampling and the X server's showing.
inline constexpr double SampledHoldShortfallMs = 100;

// A quit posted during the overlay's hold ends the call within this: generous, yet far
// below the 1100 ms of the hold still left at that point.
inline constexpr double EndsAfterQuitMs = 500;

// The call a quit ended is at least this much shorter than the hold: plainly cut short,
// not merely late.
inline constexpr double CutShortByQuitMs = 500;

// A wait for the overlay's timer sleeps in the message loop: the waiting thread's processor
// time stays below this share of the call (a polling loop shows nearly all of it, and the
// thread times' 10 ms ticks fit easily in 0.2 of a 1.5 s call).
inline constexpr double WaitingProcessorShare = 0.2;

// A capture of the screen: a hold seen by pavscan or pavhost may run over its fixed time by
// this much on a busy machine. The plug-in sleeps its hold and then locks the screen, and
// under load both run late (seen on 2 cores: holds of 1632 ms and 632 ms).
inline constexpr int CaptureHoldSlackMs = 250;

// pavscan's and pavhost's views of one captured hold agree within a frame period and this:
// what a busy machine may add between the two clocks, the grabber's and pavhost's.
inline constexpr int CaptureAgreementMs = 100;

// pavhost's presenter, run for a while: a loaded machine presents fewer frames than one a
// period, but at least this share of them...
inline constexpr double PresentedShareUnderLoad = 0.2;
// ...and one that waits between frames at most this many times one a period (one that did
// not wait would present every Blt's few milliseconds).
inline constexpr double PresentedOverrun = 2;

// pavscan sent Ctrl-C while it waits on a pipe that stays open 30 s: it ends within this,
// its summary written, well before the pipe's end would have ended it.
inline constexpr double EndsAfterCtrlCSeconds = 20;

// pavscan on an input whose filter graph stalls ends with its reason within this: ffmpeg's
// probing on a loaded machine, well below the test's own time limit (120 s); one that
// waited for more frames would never end.
inline constexpr double StalledInputEndsSeconds = 30;

}  // namespace timing
