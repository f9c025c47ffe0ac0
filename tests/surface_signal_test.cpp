// The band on real Wine surfaces in each format, and every way the surface calls can
// fail, injected through a recording wrapper around a real surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PavLum_DD7.h"
#include "signal/signal_codes.h"
#include "signal/surface_signaller.h"
#include "band_reading.h"
#include "import_patch.h"
#include "recording_surface.h"
#include "test_surfaces.h"
#include "timing_budgets.h"

using namespace testsupport;

namespace {

constexpr DWORD Width = 37;  // odd, so every format's scan lines carry padding bytes
constexpr DWORD Height = 24;
constexpr DWORD CheckedLines = BandRows + 1;  // the band and the scan line below it
// Held outcomes must last at least this long, less one clock tick, so a call that skips its hold
// shows in the elapsed time.
constexpr DWORD ShortHoldMs = 300;

// The format is an index into TestFormats(), which PrintTo and FormatCaseName look up again for
// its name.
struct FormatCase {
    size_t format;
    MemoryKind memory;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, in place of a dump of its bytes.
void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << TestFormats()[c.format].name << " in " << MemoryKindName(c.memory) << " memory";
}

// Becomes the suffix of the test's name. GoogleTest accepts only letters, digits and underscores
// there and wants each suffix to be unique, so the format and memory names must keep to that.
std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase> &info)
{
    return std::string(TestFormats()[info.param.format].name) + "_" + MemoryKindName(info.param.memory);
}

// A surface whose scan lines carry a known byte pattern, padding included.
class PatternedSurface : public ::testing::Test {
protected:
    // Creates the surface; a format the platform refuses is returned, not asserted.
    HRESULT Create(const TestFormat &format, MemoryKind memory)
    {
        directDraw = CreateTestDirectDraw();
        if (directDraw == nullptr)
            return E_FAIL;
        const HRESULT created = CreateTestSurface(directDraw, format, memory, Width, Height, &surface);
        if (FAILED(created))
            return created;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns an HRESULT.
        EXPECT_EQ(ReadSurfaceLayout(surface, &layout), DD_OK);
        EXPECT_EQ(FillScanLinesWithPattern(surface, Height), DD_OK);
        // The baseline is read back after the fill, so it holds what the surface really contains.
        // Tests that fill the surface again use the same pattern and height, which keeps this copy
        // valid for them.
        EXPECT_EQ(CopyScanLines(surface, Height, &before), DD_OK);
        return DD_OK;
    }
    // GoogleTest runs this even when SetUp skipped or failed, so either pointer may still be null.
    // The surface goes before the DirectDraw object that made it.
    void TearDown() override
    {
        if (surface != nullptr)
            surface->Release();
        if (directDraw != nullptr)
            directDraw->Release();
    }

    // Reads the real surface and not a RecordingSurface around it, so the reading adds no events
    // to a record under test.
    std::vector<uint8_t> Now() const
    {
        std::vector<uint8_t> bytes;
        CopyScanLines(surface, Height, &bytes);
        return bytes;
    }

    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *surface = nullptr;
    SurfaceLayout layout;
    std::vector<uint8_t> before;
};

class SurfaceSignalFormats : public PatternedSurface, public ::testing::WithParamInterface<FormatCase> {
protected:
    void SetUp() override
    {
        // A refused format skips the test, since a platform need not offer every format in both
        // kinds of memory. A skip in SetUp also keeps the test body from running with a null
        // surface.
        const HRESULT created = Create(Format(), GetParam().memory);
        if (FAILED(created))
            GTEST_SKIP() << "the platform refuses " << Format().name << " in " << MemoryKindName(GetParam().memory)
                         << " memory: " << DescribeHResult(created);
    }
    const TestFormat &Format() const { return TestFormats()[GetParam().format]; }
};

// Five formats, each in system and in video memory. The numbers index TestFormats(), so a format
// added or moved there has to be followed up here by hand.
const FormatCase FormatCases[] = {
    {0, MemoryKind::System}, {1, MemoryKind::System}, {2, MemoryKind::System}, {3, MemoryKind::System},
    {4, MemoryKind::System}, {0, MemoryKind::Video},  {1, MemoryKind::Video},  {2, MemoryKind::Video},
    {3, MemoryKind::Video},  {4, MemoryKind::Video},
};

// The sizes come first because std::equal takes the length from its first range alone and would
// read past a shorter second one. A copy that is too short therefore counts as different.
bool SameBytes(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, size_t count)
{
    return a.size() >= count && b.size() >= count && std::equal(a.begin(), a.begin() + count, b.begin());
}

// The save blocks the signaller obtains and frees, through this program's kernel32 imports.
using GlobalAllocFunction = HGLOBAL(WINAPI *)(UINT, SIZE_T);
using GlobalFreeFunction = HGLOBAL(WINAPI *)(HGLOBAL);
// Both are filled in from the import patches before the signaller runs; the counting functions
// below call through them.
GlobalAllocFunction realGlobalAlloc;
GlobalFreeFunction realGlobalFree;
std::vector<HGLOBAL> blocksHeld;
// Counts blocks handed out, not attempts: a refused or failed allocation leaves it as it was.
unsigned blocksObtained;
bool refuseBlocks;  // as a process whose memory is spent

HGLOBAL WINAPI CountingGlobalAlloc(UINT flags, SIZE_T bytes)
{
    HGLOBAL block = refuseBlocks ? nullptr : realGlobalAlloc(flags, bytes);
    if (block != nullptr) {
        ++blocksObtained;
        blocksHeld.push_back(block);
    }
    return block;
}

// Takes the block off the held list and passes the free on. What is still listed after the call is
// a leak; a block that was never listed changes nothing here.
HGLOBAL WINAPI CountingGlobalFree(HGLOBAL block)
{
    blocksHeld.erase(std::remove(blocksHeld.begin(), blocksHeld.end(), block), blocksHeld.end());
    return realGlobalFree(block);
}

// Surface A is the bare surface and surface B a recording wrapper around the same one. The
// wrapper's snapshots show the band at the moments the call itself leaves no other trace of: after
// the drawing and after the closing fill.
TEST_P(SurfaceSignalFormats, EachCodeIsDrawnHeldClosedInRedAndThePictureRestoredByteForByte)
{
    // Pairs the code given to the signaller with the code the independent tables should recognise,
    // so the signaller's own data does not judge itself.
    const struct {
        const SignalCode &code;
        ShownCode expected;
    } codes[] = {{StartCode, ShownCode::Start}, {InterlaceCode, ShownCode::Interlace}, {StopCode, ShownCode::Stop}};
    const size_t checkedBytes = static_cast<size_t>(layout.pitch) * CheckedLines;
    const size_t bandBytes = static_cast<size_t>(layout.pitch) * BandRows;

    // The pattern is not written again between codes: each round starts from the picture the round
    // before has put back, so one failed restore also shows in the rounds after it.
    for (const auto &c : codes) {
        RecordingSurface surfaceB(surface);
        // 17 lines and not 16, so that a write just below the band is caught.
        surfaceB.settings.snapshotRows = CheckedLines;
        EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, c.code, SignalRows, ShortHoldMs),
                  static_cast<uint32_t>(ResultOk));

        const SurfaceRecord &record = surfaceB.Record();
        // Snapshot 0 belongs to the release after the drawing, snapshot 1 to the release after the
        // closing fill. The count and both sizes are asserted because the comparisons below index
        // and walk the bytes without further checks.
        ASSERT_EQ(record.releaseDcSnapshots.size(), 2u);
        const std::vector<uint8_t> &drawn = record.releaseDcSnapshots[0];
        const std::vector<uint8_t> &closed = record.releaseDcSnapshots[1];
        ASSERT_EQ(drawn.size(), checkedBytes) << "the surface could not be read after the drawing";
        ASSERT_EQ(closed.size(), checkedBytes) << "the surface could not be read after the closing fill";

        // While held: every row in its colour across the whole width, the line below untouched.
        EXPECT_EQ(CodeInScanLines(drawn, layout, Format().tolerance), c.expected);
        // CodeInScanLines only says that the band as a whole is wrong; this loop names the row.
        for (DWORD y = 0; y < BandRows; ++y)
            EXPECT_TRUE(ScanLineIs(drawn, layout, y, ExpectedRows(c.expected)[y], Format().tolerance)) << "row " << y;
        EXPECT_TRUE(std::equal(drawn.begin() + bandBytes, drawn.begin() + checkedBytes, before.begin() + bandBytes))
            << "scan line 16 was written";

        // Closing fill: the whole band in the colour of the code's first row.
        for (DWORD y = 0; y < BandRows; ++y)
            EXPECT_TRUE(ScanLineIs(closed, layout, y, Red, Format().tolerance)) << "closing row " << y;
        EXPECT_TRUE(std::equal(closed.begin() + bandBytes, closed.begin() + checkedBytes, before.begin() + bandBytes));

        std::vector<uint8_t> after;
        ASSERT_EQ(CopyScanLines(surface, Height, &after), DD_OK);
        EXPECT_EQ(after, before) << "the picture, padding included, was not put back";
        EXPECT_FALSE(record.lockHeldWithDc);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceSignalFormats, ::testing::ValuesIn(FormatCases), FormatCaseName);

// A 32-bit system-memory surface, wrapped so that calls can be failed or distorted.
class SurfaceSignalFaults : public PatternedSurface {
protected:
    // Here a refused surface is a failure, not a skip: every fault test depends on this one
    // format. Its colours are compared with tolerance 0.
    void SetUp() override { ASSERT_EQ(Create(TestFormats()[0], MemoryKind::System), DD_OK); }
};

enum class Outcome {
    Untouched,  // no hold, surface B as it was
    Restored,   // held, then put back byte for byte
    LeftRed,    // held, the band left in the closing fill's colour
    LeftCode,   // held, the code left on the surface
};

// One way for a call to go wrong and how ShowCodeOnSurface must then end. The arrange functions
// capture nothing, which lets the lambdas convert to plain function pointers; they can reach only
// the two settings and globals such as refuseBlocks.
struct Fault {
    const char *name;
    void (*arrange)(RecordingSettings &a, RecordingSettings &b);
    uint32_t result;
    Outcome outcome;
};

const Fault Faults[] = {
    {"first Lock fails", [](RecordingSettings &, RecordingSettings &b) { b.failLock = 1; }, ResultFailed,
     Outcome::Untouched},
    {"first Lock hands out no memory", [](RecordingSettings &, RecordingSettings &b) { b.nullMemoryLock = 1; },
     ResultFailed, Outcome::Untouched},
    {"first Unlock fails", [](RecordingSettings &, RecordingSettings &b) { b.failUnlock = 1; }, ResultFailed,
     Outcome::Untouched},
    {"description query fails", [](RecordingSettings &, RecordingSettings &b) { b.failGetSurfaceDesc = true; },
     ResultFailed, Outcome::Untouched},
    {"pixel format query fails", [](RecordingSettings &a, RecordingSettings &) { a.failGetPixelFormat = true; },
     ResultFailed, Outcome::Untouched},
    {"pitch 0", [](RecordingSettings &, RecordingSettings &b) { b.describedPitch = 0; }, ResultFailed,
     Outcome::Untouched},
    {"negative pitch", [](RecordingSettings &, RecordingSettings &b) { b.describedPitch = -152; }, ResultFailed,
     Outcome::Untouched},
    {"first Lock reports pitch 0",
     [](RecordingSettings &, RecordingSettings &b) {
         b.lockedPitch = 0;
         b.distortedLock = 1;
     },
     ResultFailed, Outcome::Untouched},
    {"second Lock reports a negative pitch",
     [](RecordingSettings &, RecordingSettings &b) {
         b.lockedPitch = -152;
         b.distortedLock = 2;
     },
     ResultFailed, Outcome::LeftRed},
    // Another thread of the host holding surface B's lock as the hold ends: the restore
    // waits for it a while, then says the band was left.
    {"second Lock busy three times",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failLock = 2;
         b.failLockTimes = 3;
     },
     ResultOk, Outcome::Restored},
    {"second Lock busy for good",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failLock = 2;
         b.failLockTimes = EveryCall;
     },
     ResultFailed, Outcome::LeftRed},
    {"second Lock hands out no memory", [](RecordingSettings &, RecordingSettings &b) { b.nullMemoryLock = 2; },
     ResultFailed, Outcome::LeftRed},
    {"second Unlock fails", [](RecordingSettings &, RecordingSettings &b) { b.failUnlock = 2; }, ResultOk,
     Outcome::Restored},
    {"surface A has 4 bits per pixel", [](RecordingSettings &a, RecordingSettings &) { a.reportedBitCount = 4; },
     ResultUnsupportedDepth, Outcome::Restored},
    // The code never reached the picture, which comes back as it was.
    {"drawing DC refused", [](RecordingSettings &, RecordingSettings &b) { b.failGetDC = 1; }, ResultFailed,
     Outcome::Restored},
    {"every DC refused", [](RecordingSettings &, RecordingSettings &b) { b.failGetDC = EveryCall; }, ResultFailed,
     Outcome::Restored},
    // Without its closing fill the code has still been shown whole and the picture comes back.
    {"closing fill's DC refused", [](RecordingSettings &, RecordingSettings &b) { b.failGetDC = 2; }, ResultOk,
     Outcome::Restored},
    {"second Lock hands out other memory",
     [](RecordingSettings &, RecordingSettings &b) { b.relocateSecondLock = true; }, ResultOk, Outcome::Restored},
    // A host's wrapper that says a positive result has not done what it was asked.
    {"first Lock says S_FALSE",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failLock = 1;
         b.failWith = S_FALSE;
     },
     ResultFailed, Outcome::Untouched},
    {"first Unlock says S_FALSE",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failUnlock = 1;
         b.failWith = S_FALSE;
     },
     ResultFailed, Outcome::Untouched},
    {"description query says 2",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failGetSurfaceDesc = true;
         b.failWith = 2;
     },
     ResultFailed, Outcome::Untouched},
    {"pixel format query says S_FALSE",
     [](RecordingSettings &a, RecordingSettings &) {
         a.failGetPixelFormat = true;
         a.failWith = S_FALSE;
     },
     ResultFailed, Outcome::Untouched},
    {"second Lock says S_FALSE",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failLock = 2;
         b.failWith = S_FALSE;
     },
     ResultFailed, Outcome::LeftRed},
    {"drawing DC says S_FALSE",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failGetDC = 1;
         b.failWith = S_FALSE;
     },
     ResultFailed, Outcome::Restored},
    {"every DC says 0x7FFFFFFF",
     [](RecordingSettings &, RecordingSettings &b) {
         b.failGetDC = EveryCall;
         b.failWith = 0x7FFFFFFF;
     },
     ResultFailed, Outcome::Restored},
    // Only what the Lock reports is copied: the description's pitch x 16 would not fit in
    // 32 bits, or would make a 2 GiB block and a read that far past the surface.
    {"description's pitch x 16 past 32 bits",
     [](RecordingSettings &, RecordingSettings &b) {
         b.describedPitch = 0x7FFFFFF0;
         b.guardLocks = true;
     },
     ResultOk, Outcome::Restored},
    {"description's pitch 128 MiB",
     [](RecordingSettings &, RecordingSettings &b) {
         b.describedPitch = 0x08000000;
         b.guardLocks = true;
     },
     ResultOk, Outcome::Restored},
    // Only the lines the Lock has are drawn, so all of them are put back.
    {"Locks report fewer scan lines than the band",
     [](RecordingSettings &, RecordingSettings &b) {
         b.lockedHeight = 10;
         b.guardLocks = true;
     },
     ResultOk, Outcome::Restored},
    {"save block refused", [](RecordingSettings &, RecordingSettings &) { refuseBlocks = true; }, ResultFailed,
     Outcome::LeftCode},
};

// Runs each entry of Faults against fresh wrappers and checks first what must hold after any
// fault: nothing left locked, held or allocated, and no reference counts touched. The switch then
// checks the picture and the time for the outcome expected.
TEST_F(SurfaceSignalFaults, EachFaultEndsTheCallAsItShould)
{
    for (const Fault &fault : Faults) {
        SCOPED_TRACE(fault.name);
        // LeftRed and LeftCode leave the band changed, so each round needs the pattern written
        // anew for the comparison with before to mean anything.
        ASSERT_EQ(FillScanLinesWithPattern(surface, Height), DD_OK);
        RecordingSurface surfaceA(surface), surfaceB(surface);
        // Has to come before arrange, which sets it again for the refused save block.
        refuseBlocks = false;
        fault.arrange(surfaceA.settings, surfaceB.settings);

        blocksHeld.clear();
        blocksObtained = 0;
        double elapsed;
        {
            // The inner block ends the lifetime of both patches right after the call, ahead of the
            // checks.
            ImportPatch allocPatch("kernel32.dll", "GlobalAlloc", &CountingGlobalAlloc);
            ImportPatch freePatch("kernel32.dll", "GlobalFree", &CountingGlobalFree);
            // With a patch that did not take, blocksHeld would stay empty and the leak check below
            // would pass without having watched anything.
            ASSERT_TRUE(allocPatch.Active() && freePatch.Active());
            realGlobalAlloc = allocPatch.Original<GlobalAllocFunction>();
            realGlobalFree = freePatch.Original<GlobalFreeFunction>();
            const LONGLONG start = Timestamp();
            EXPECT_EQ(ShowCodeOnSurface(&surfaceA, &surfaceB, StartCode, SignalRows, ShortHoldMs), fault.result);
            elapsed = MillisecondsBetween(start, Timestamp());
        }
        EXPECT_TRUE(blocksHeld.empty()) << "a save block was not freed";
        // One block at most: the save copy. Calls that end early, or whose block is refused, may
        // have none.
        EXPECT_LE(blocksObtained, 1u);

        const std::vector<uint8_t> after = Now();
        const SurfaceRecord &b = surfaceB.Record();
        EXPECT_EQ(b.locksHeld, 0) << "surface B left locked";
        EXPECT_EQ(b.dcsHeld, 0) << "a DC of surface B was not given back";
        EXPECT_FALSE(b.lockHeldWithDc);
        // Counts only the DCs really obtained, as a refused GetDC must not be followed by a
        // ReleaseDC. With every DC refused this is 0, and a single ReleaseDC fails the test.
        const size_t dcsObtained = std::count_if(b.events.begin(), b.events.end(), [](const SurfaceEvent &e) {
            return e.call == SurfaceCall::GetDC && e.result == DD_OK;
        });
        EXPECT_EQ(b.Count(SurfaceCall::ReleaseDC), dcsObtained) << "a DC given back that was not obtained, or kept";
        // The surfaces belong to the caller, so the signaller must neither take a reference nor
        // drop one.
        for (const SurfaceRecord *record : {&surfaceA.Record(), &b}) {
            EXPECT_EQ(record->Count(SurfaceCall::AddRef), 0u);
            EXPECT_EQ(record->Count(SurfaceCall::Release), 0u);
        }

        switch (fault.outcome) {
        case Outcome::Untouched:
            EXPECT_LT(elapsed, timing::FailsBeforeDrawingMs) << "a failure before drawing waited";
            EXPECT_EQ(b.Count(SurfaceCall::GetDC), 0u);
            EXPECT_EQ(after, before);
            break;
        case Outcome::Restored:
            // The hold may measure up to one clock tick short, so the lower limit is 300 ms less
            // that tick.
            EXPECT_GE(elapsed, ShortHoldMs - timing::ClockTickMs);
            EXPECT_EQ(after, before);
            break;
        case Outcome::LeftRed:
            EXPECT_GE(elapsed, ShortHoldMs - timing::ClockTickMs);
            for (DWORD y = 0; y < BandRows; ++y)
                EXPECT_TRUE(ScanLineIs(after, layout, y, Red, 0)) << "row " << y;
            // The closing fill may stay on the band, but the 8 scan lines below it, 16 to 23, must
            // still carry the pattern.
            EXPECT_TRUE(SameBytes(std::vector<uint8_t>(after.begin() + layout.pitch * BandRows, after.end()),
                                  std::vector<uint8_t>(before.begin() + layout.pitch * BandRows, before.end()),
                                  layout.pitch * (Height - BandRows)));
            break;
        case Outcome::LeftCode:
            // Shows that the refusal really reached the signaller's allocation and that it found
            // no block by another call of GlobalAlloc.
            EXPECT_EQ(blocksObtained, 0u);
            EXPECT_GE(elapsed, ShortHoldMs - timing::ClockTickMs);
            EXPECT_EQ(CodeInScanLines(after, layout, 0), ShownCode::Start);
            EXPECT_EQ(b.Count(SurfaceCall::GetDC), 1u) << "a closing fill without a copy to put back";
            break;
        }
        // Applies to every outcome: no fault may make the call wait for a second hold.
        EXPECT_LT(elapsed, ShortHoldMs + timing::SurfaceHoldSlackMs);
    }
}

// Runs depths on both sides of 4, with 0 among them, to show that the test is for equality and not
// for a range. The hold is 0 as time does not matter here.
TEST_F(SurfaceSignalFaults, OnlyExactlyFourBitsOnSurfaceARefusesTheBand)
{
    for (DWORD bits : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 16u, 24u, 32u}) {
        RecordingSurface surfaceA(surface), surfaceB(surface);
        surfaceA.settings.reportedBitCount = bits;
        const uint32_t expected = bits == 4 ? ResultUnsupportedDepth : ResultOk;
        EXPECT_EQ(ShowCodeOnSurface(&surfaceA, &surfaceB, StopCode, SignalRows, 0), expected) << bits << " bits";
        const std::vector<std::vector<uint8_t>> &snapshots = surfaceB.Record().releaseDcSnapshots;
        // Two snapshots at every depth, 4 bits included: the DCs are taken and given back even
        // when nothing is drawn.
        ASSERT_EQ(snapshots.size(), 2u);
        const size_t snapshotBytes = static_cast<size_t>(layout.pitch) * surfaceB.settings.snapshotRows;
        ASSERT_EQ(snapshots[0].size(), snapshotBytes);
        ASSERT_EQ(snapshots[1].size(), snapshotBytes);
        if (bits == 4) {
            // Neither the code nor the closing fill: during and after the hold the picture as it was.
            EXPECT_TRUE(SameBytes(snapshots[0], before, snapshotBytes)) << "drawn into at 4 bits";
            EXPECT_TRUE(SameBytes(snapshots[1], before, snapshotBytes)) << "closing fill at 4 bits";
        } else {
            EXPECT_EQ(CodeInScanLines(snapshots[0], layout, 0), ShownCode::Stop) << bits << " bits";
            EXPECT_TRUE(ScanLineIs(snapshots[1], layout, BandRows - 1, Red, 0)) << bits << " bits";
        }
        // Surface A is only asked for its format, surface B never.
        EXPECT_EQ(surfaceA.Record().Count(SurfaceCall::GetPixelFormat), 1u);
        // One event in total, so the format query counted above is the only call made on surface
        // A.
        EXPECT_EQ(surfaceA.Record().events.size(), 1u);
        EXPECT_EQ(surfaceB.Record().Count(SurfaceCall::GetPixelFormat), 0u);
        // Also makes the next depth start from an intact picture, as the loop does not write the
        // pattern again.
        EXPECT_EQ(Now(), before);
    }
}

TEST_F(SurfaceSignalFaults, TheCallsComeInOrderAndTheHoldLiesBetweenTheTwoDrawings)
{
    constexpr DWORD HoldMs = 500;
    RecordingSurface surfaceB(surface);
    EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, StartCode, SignalRows, HoldMs), static_cast<uint32_t>(ResultOk));
    std::vector<SurfaceCall> calls;
    for (const SurfaceEvent &event : surfaceB.Record().events)
        calls.push_back(event.call);
    // The first three calls save the picture, the two DC pairs are the drawing and the closing
    // fill, and the last two calls put the picture back. Each Unlock comes before the next GetDC,
    // so no lock is open while a DC is out.
    const std::vector<SurfaceCall> expected = {
        SurfaceCall::GetSurfaceDesc, SurfaceCall::Lock,      SurfaceCall::Unlock,
        SurfaceCall::GetDC,          SurfaceCall::ReleaseDC, SurfaceCall::GetDC,
        SurfaceCall::ReleaseDC,      SurfaceCall::Lock,      SurfaceCall::Unlock};
    EXPECT_EQ(calls, expected);
    // Both locks: the whole surface, waiting while a blit is in progress, no event.
    ASSERT_EQ(surfaceB.Record().lockArguments.size(), 2u);
    for (const LockArguments &lock : surfaceB.Record().lockArguments) {
        EXPECT_FALSE(lock.rect);
        EXPECT_EQ(lock.flags, static_cast<DWORD>(DDLOCK_WAIT));
        EXPECT_EQ(lock.event, nullptr);
    }
    // The hold is measured from the first ReleaseDC to the second GetDC, so time spent on saving
    // and restoring does not count towards it.
    const std::vector<SignalSeen> seen = SignalsSeen(surfaceB.Record(), layout, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0].holdMs, HoldMs - timing::ClockTickMs);
    EXPECT_LE(seen[0].holdMs, HoldMs + timing::SurfaceHoldSlackMs);
}

TEST_F(SurfaceSignalFaults, TheRestoreWritesWhereTheSecondLockPoints)
{
    RecordingSurface surfaceB(surface);
    surfaceB.settings.relocateSecondLock = true;
    EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, StartCode, SignalRows, 0), static_cast<uint32_t>(ResultOk));
    const SurfaceRecord &record = surfaceB.Record();
    ASSERT_EQ(record.lockedMemory.size(), 2u);
    // Were both addresses equal, a restore through the remembered first address would pass
    // unnoticed.
    EXPECT_NE(record.lockedMemory[0], record.lockedMemory[1]);
    // The wrapper copies its block back into the real surface at Unlock: only a
    // restore written through the second address shows here.
    EXPECT_EQ(Now(), before);
}

// Locks that report less than the surface has: no byte past what a Lock reported is read
// or written (the wrapper's copies end where a faulting page begins), and what both Locks
// cover is put back.
TEST_F(SurfaceSignalFaults, TheCopiesStayWithinWhatEachLockReports)
{
    // Half the pitch has to be exact, so that two shortened lines make up one real scan line.
    ASSERT_EQ(layout.pitch % 2, 0);
    // The first case saves all 16 lines but may put back only 10, so rows 10 to 15 stay red. In
    // the second both Locks cover 16 x pitch / 2 bytes, which is 8 x pitch: rows 0 to 7 come back
    // and rows 8 to 15 stay red.
    const struct {
        const char *name;
        bool halfPitch;
        std::optional<DWORD> lockedHeight;
        unsigned distortedLock;
        DWORD redFrom;  // the band's scan lines from here on keep the closing fill
    } cases[] = {
        {"second Lock reports 10 scan lines", false, 10, 2, 10},
        // 16 lines of half the pitch are the surface's first 8.
        {"every Lock reports half the pitch", true, std::nullopt, EveryCall, BandRows / 2},
    };
    const size_t bandBytes = static_cast<size_t>(layout.pitch) * BandRows;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FillScanLinesWithPattern(surface, Height), DD_OK);
        RecordingSurface surfaceB(surface);
        surfaceB.settings.guardLocks = true;
        surfaceB.settings.distortedLock = c.distortedLock;
        surfaceB.settings.lockedHeight = c.lockedHeight;
        if (c.halfPitch)
            surfaceB.settings.lockedPitch = layout.pitch / 2;
        // A restore that covers only part of the band is still ResultOk.
        EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, StartCode, SignalRows, 0), static_cast<uint32_t>(ResultOk));

        const std::vector<uint8_t> after = Now();
        ASSERT_EQ(after.size(), before.size());
        // Counted in the surface's real pitch, not in the halved one that the Lock reported.
        const size_t restoredBytes = static_cast<size_t>(layout.pitch) * c.redFrom;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + restoredBytes, before.begin())) << "not put back";
        for (DWORD y = c.redFrom; y < BandRows; ++y)
            EXPECT_TRUE(ScanLineIs(after, layout, y, Red, 0)) << "row " << y;
        EXPECT_TRUE(std::equal(after.begin() + bandBytes, after.end(), before.begin() + bandBytes))
            << "written below the band";
    }
}

TEST_F(SurfaceSignalFaults, ASurfaceShorterThanTheBandIsDrawnAndRestoredOnlyWhereItHasScanLines)
{
    constexpr DWORD ShortHeight = 10;
    RecordingSurface surfaceB(surface);
    // Description and Lock agree on 10 scan lines while the real surface has 24, so anything drawn
    // too far down lands in real memory where the snapshot can show it.
    surfaceB.settings.describedHeight = ShortHeight;
    surfaceB.settings.lockedHeight = ShortHeight;
    surfaceB.settings.snapshotRows = CheckedLines;
    EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, StartCode, SignalRows, 0), static_cast<uint32_t>(ResultOk));
    const std::vector<uint8_t> &drawn = surfaceB.Record().releaseDcSnapshots.at(0);
    for (DWORD y = 0; y < ShortHeight; ++y)
        EXPECT_TRUE(ScanLineIs(drawn, layout, y, ExpectedRows(ShownCode::Start)[y], 0)) << "row " << y;
    const size_t shortBytes = static_cast<size_t>(layout.pitch) * ShortHeight;
    EXPECT_TRUE(std::equal(drawn.begin() + shortBytes, drawn.end(), before.begin() + shortBytes))
        << "drawn below the surface's last scan line";
    EXPECT_EQ(Now(), before);
}

// With 0 rows the hold and both DC pairs still take place; only the drawing and the closing fill
// have nothing to cover.
TEST_F(SurfaceSignalFaults, NoRowsStillHoldsAndChangesNothing)
{
    RecordingSurface surfaceB(surface);
    const LONGLONG start = Timestamp();
    EXPECT_EQ(ShowCodeOnSurface(surface, &surfaceB, StartCode, 0, ShortHoldMs), static_cast<uint32_t>(ResultOk));
    EXPECT_GE(MillisecondsBetween(start, Timestamp()), ShortHoldMs - timing::ClockTickMs);
    // A snapshot that could not be read must not pass for an unchanged picture.
    const size_t snapshotBytes = static_cast<size_t>(layout.pitch) * surfaceB.settings.snapshotRows;
    ASSERT_EQ(surfaceB.Record().releaseDcSnapshots.size(), 2u);
    for (const std::vector<uint8_t> &snapshot : surfaceB.Record().releaseDcSnapshots) {
        EXPECT_EQ(snapshot.size(), snapshotBytes);
        EXPECT_TRUE(SameBytes(snapshot, before, snapshotBytes));
    }
    EXPECT_EQ(Now(), before);
}

// A host thread of its own that locks surface B during the hold, as a host writing or
// presenting a frame meanwhile does, and gives the lock back a little after the closing
// fill reached the surface (GetDC works on a locked surface here), or never while the call
// runs.
void HoldSurfaceLockAcrossTheRestore(IDirectDrawSurface7 *surface, const SurfaceLayout &layout, bool forGood,
                                     HANDLE callReturned)
{
    constexpr DWORD AfterClosingFillMs = 10;
    Sleep(ShortHoldMs / 2);
    DDSURFACEDESC2 locked = {};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    const auto *bytes = static_cast<const uint8_t *>(locked.lpSurface);
    const size_t bandBytes = static_cast<size_t>(layout.pitch) * BandRows;
    const LONGLONG start = Timestamp();
    // Row 1 is black in every code and red in the closing fill.
    while (!ScanLineIs(std::vector<uint8_t>(bytes, bytes + bandBytes), layout, 1, Red, 0) &&
           MillisecondsBetween(start, Timestamp()) < ShortHoldMs + timing::SurfaceHoldSlackMs)
        Sleep(1);
    if (forGood)
        WaitForSingleObject(callReturned, INFINITE);
    else
        Sleep(AfterClosingFillMs);
    surface->Unlock(nullptr);
}

TEST_F(SurfaceSignalFaults, AHostThreadHoldingSurfaceBLockedAsTheHoldEndsIsWaitedForAWhile)
{
    for (bool forGood : {false, true}) {
        SCOPED_TRACE(forGood ? "the lock held until the call returned" : "the lock held for a moment");
        ASSERT_EQ(FillScanLinesWithPattern(surface, Height), DD_OK);
        HANDLE callReturned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::thread host(HoldSurfaceLockAcrossTheRestore, surface, layout, forGood, callReturned);
        const uint32_t result = ShowCodeOnSurface(surface, surface, StartCode, SignalRows, ShortHoldMs);
        SetEvent(callReturned);
        host.join();
        CloseHandle(callReturned);

        const std::vector<uint8_t> after = Now();
        if (forGood) {
            EXPECT_EQ(result, static_cast<uint32_t>(ResultFailed)) << "the band was left, yet the call said so not";
            for (DWORD y = 0; y < BandRows; ++y)
                EXPECT_TRUE(ScanLineIs(after, layout, y, Red, 0)) << "row " << y;
        } else {
            EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
            EXPECT_TRUE(after == before) << "the picture was not put back";
        }
    }
}

// Each surface in turn is null while the other is valid. The valid one must see no call at all, so
// both pointers have to be checked before either is used. The 5000 ms hold would make a call that
// waits anyway plain to see.
TEST_F(SurfaceSignalFaults, NullSurfacesFailAtOnce)
{
    RecordingSurface wrapped(surface);
    EXPECT_EQ(ShowCodeOnSurface(nullptr, &wrapped, StartCode, SignalRows, 5000), static_cast<uint32_t>(ResultFailed));
    EXPECT_EQ(ShowCodeOnSurface(&wrapped, nullptr, StartCode, SignalRows, 5000), static_cast<uint32_t>(ResultFailed));
    EXPECT_TRUE(wrapped.Record().events.empty());
}

}  // namespace
