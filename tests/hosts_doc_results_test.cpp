// The host guide's table of what each hook answers, held to the DLL: every export has its
// row at its ordinal, and each hook, called with a slot of 4, with a null surface, with
// interlace option 1 and as a host normally calls it, answers what its row names, at
// once or after the hold the row gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PavLum_DD7.h"
#include "counter_clock.h"
#include "image_exports.h"
#include "plugin_hook.h"
#include "test_surfaces.h"
#include "timing_budgets.h"

using namespace testsupport;

namespace {

// The columns the calls are read from, as the table heads them.
constexpr const char *SlotColumn = "Slot 4 or more";
constexpr const char *NullSurfaceColumn = "Null surface A or B";
constexpr const char *OptionColumn = "Interlace option 1";
constexpr const char *NormalColumn = "Normal call";

// A row keeps the columns under their heading text, so their order in the guide is free, while the
// heading wording is not: the tests look cells up by it.
struct TableRow {
    std::string exportName;
    WORD ordinal = 0;
    std::map<std::string, std::string> cells;  // by column heading
};

// The leading bar is dropped and the rest cut at the bars. "| a | b |" gives "a" and "b" with no
// empty third cell, because getline reports nothing after a final delimiter.
std::vector<std::string> SplitCells(const std::string &line)
{
    std::vector<std::string> cells;
    std::stringstream stream(line.substr(1));
    std::string cell;
    while (std::getline(stream, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        // Spaces are trimmed at both ends. A cell of spaces alone has no first character to find
        // and becomes an empty string, which keeps the later columns in step with their headings.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

// The table headed "Export (ordinal)"; rows name their export as "`Pav_DD7Name` (N)".
std::vector<TableRow> ReadResultsTable()
{
    std::ifstream file(PAV_HOSTS_DOC);
    std::vector<std::string> headings;
    std::vector<TableRow> rows;
    const std::regex exportCell("`(Pav_DD7[A-Za-z]+)` \\(([0-9]+)\\)");
    for (std::string line; std::getline(file, line);) {
        // A carriage return left after the closing bar would otherwise be split off as one more
        // cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line outside a table ends it. Once rows have been gathered the reading stops, so later
        // tables in the guide are not mixed in; before that the headings are forgotten and the
        // search goes on.
        if (line.empty() || line[0] != '|') {
            if (!rows.empty())
                break;
            headings.clear();
            continue;
        }
        const std::vector<std::string> cells = SplitCells(line);
        // Table lines are passed over until one starts with the wanted heading, which skips the
        // other tables that come before it.
        if (headings.empty()) {
            if (cells.front() == "Export (ordinal)")
                headings = cells;
            continue;
        }
        std::smatch named;
        if (!std::regex_match(cells.front(), named, exportCell))
            continue;  // the heading's rule
        TableRow row;
        row.exportName = named[1];
        row.ordinal = static_cast<WORD>(std::stoul(named[2]));
        // Column 0 was used up by the name and ordinal. Cells beyond the last heading are dropped,
        // and a row that is too short has no entry for its missing columns.
        for (size_t i = 1; i < cells.size() && i < headings.size(); ++i)
            row.cells[headings[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// The result codes by the names the table writes them in.
struct NamedResult {
    const char *name;
    uint32_t code;
};
// A cell may name these results and no others: ReadAnswer turns any other backticked Result name
// into an error, so a code newly used in the guide has to be added here.
constexpr NamedResult ResultCodes[] = {{"ResultOk", ResultOk},
                                       {"ResultBadSlot", ResultBadSlot},
                                       {"ResultFailed", ResultFailed},
                                       {"ResultUnsupportedDepth", ResultUnsupportedDepth}};

// The hex value is part of the text even for a known code, so comparing two of these strings is as
// strict as comparing the codes, and a mismatch prints readable names.
std::string ResultName(uint32_t result)
{
    std::ostringstream text;
    text << "0x" << std::hex << result;
    for (const NamedResult &named : ResultCodes)
        if (named.code == result)
            return named.name + (" (" + text.str() + ")");
    return text.str();
}

// What a cell says of a call: the result it names, if any, and how long the call takes.
struct Answer {
    bool named = false;
    uint32_t result = 0;
    bool atOnce = false;
    double atLeastMs = 0;  // a hold the cell names, "1.5 s"
};

// Returns false for a cell that cannot be understood. A cell that names no result, such as a dash,
// is valid and leaves answer.named false. Where several results are named, the first counts.
bool ReadAnswer(const std::string &cell, Answer &answer, std::string &error)
{
    answer = {};
    std::smatch found;
    if (!std::regex_search(cell, found, std::regex("`(Result[A-Za-z]*)`")))
        return true;
    for (const NamedResult &named : ResultCodes) {
        if (found[1] == named.name) {
            answer.named = true;
            answer.result = named.code;
        }
    }
    if (!answer.named) {
        error = "no result code is named " + found[1].str();
        return false;
    }
    answer.atOnce = cell.find("at once") != std::string::npos;
    // "1.5 s" gives 1.5 * 1000 = 1500 ms. The word boundary keeps "4 surfaces" from passing for a
    // hold, and "500 ms" does not match because an m follows the space.
    if (std::regex_search(cell, found, std::regex("([0-9]+(\\.[0-9]+)?) s\\b")))
        answer.atLeastMs = std::stod(found[1]) * 1000;
    if (answer.atOnce && answer.atLeastMs > 0) {
        error = "both at once and after a hold";
        return false;
    }
    return true;
}

// How each export is called, by ordinal, as the public header groups them.
enum class Arguments { LifeCycle, PreQueue, Interlace, Reversed, None };

Arguments ArgumentsOf(WORD ordinal)
{
    switch (ordinal) {
    case PavOrdinalPreQueue:
        return Arguments::PreQueue;
    case PavOrdinalInterlaceStart:
    case PavOrdinalInterlaceStop:
        return Arguments::Interlace;
    case PavOrdinalInterlaceReversed:
        return Arguments::Reversed;
    case PavOrdinalPreDisplayRect:
        return Arguments::None;
    // Any ordinal not listed above is called with the life cycle signature. An export with other
    // arguments needs its own case, or it would be called through the wrong function type.
    default:
        return Arguments::LifeCycle;
    }
}

class HostsDocResults : public ::testing::Test {
protected:
    // A failed assertion leaves SetUp early and TearDown still runs, which is why the handles
    // start as null and are checked there.
    void SetUp() override
    {
        plugin = LoadLibraryA("PavLum_DD7.dll");
        ASSERT_NE(plugin, nullptr) << "LoadLibrary failed, error " << GetLastError();
        directDraw = CreateTestDirectDraw();
        ASSERT_NE(directDraw, nullptr);
        for (IDirectDrawSurface7 **surface : {&surfaceA, &surfaceB})
            ASSERT_EQ(CreateTestSurface(directDraw, TestFormats()[0], MemoryKind::System, 64, 32, surface), DD_OK);
        rows = ReadResultsTable();
        ASSERT_FALSE(rows.empty()) << "no table headed \"Export (ordinal)\" in " << PAV_HOSTS_DOC;
    }
    // Released in the reverse order of creation: the surfaces before the DirectDraw object they
    // came from, and the DLL last.
    void TearDown() override
    {
        for (IDirectDrawSurface7 *surface : {surfaceA, surfaceB})
            if (surface != nullptr)
                surface->Release();
        if (directDraw != nullptr)
            directDraw->Release();
        if (plugin != nullptr)
            FreeLibrary(plugin);
    }

    template <typename Hook>
    Hook HookAt(WORD ordinal) const
    {
        // MAKEINTRESOURCEA puts the ordinal where a name pointer would go, so the lookup is by the
        // number in the row and not by the export's name.
        return ResolveHook<Hook>(plugin, MAKEINTRESOURCEA(ordinal));
    }

    // The calls a column asks of an export, through its ordinal; none when the export has
    // no such argument. A null surface is tried as A and as B.
    std::vector<std::function<uint32_t()>> CallsFor(WORD ordinal, const std::string &column) const
    {
        const bool normal = column == NormalColumn;
        switch (ArgumentsOf(ordinal)) {
        case Arguments::LifeCycle: {
            const auto hook = HookAt<PavLifeCycleHook>(ordinal);
            // Builds a deferred call. Hook, slot and surfaces are captured by value, so the
            // returned functions outlive this method, but they must run before TearDown releases
            // the surfaces.
            const auto call = [hook](uint32_t slot, IDirectDrawSurface7 *a, IDirectDrawSurface7 *b) {
                return [=] { return hook(0, slot, 0, a, b); };
            };
            // Both surfaces are real here, and in the null surface calls the slot is 0, so each
            // call has just one argument out of the ordinary.
            if (column == SlotColumn)
                return {call(4, surfaceA, surfaceB)};
            if (column == NullSurfaceColumn)
                return {call(0, nullptr, surfaceB), call(0, surfaceA, nullptr)};
            if (normal)
                return {call(0, surfaceA, surfaceB)};
            return {};
        }
        case Arguments::PreQueue: {
            const auto hook = HookAt<PavPreQueueHook>(ordinal);
            if (normal)
                return {[hook] {
                    // The variable lives inside the closure, so the pointer stays valid for the
                    // whole call. Only the hook's result is judged, not what is left in the value.
                    uint32_t value = 0xA5A5A5A5;
                    return hook(0, 0, 0, 0, 0, 0, 0, &value);
                }};
            return {};
        }
        case Arguments::Interlace: {
            const auto hook = HookAt<PavInterlaceHook>(ordinal);
            if (column == OptionColumn)
                return {[hook] { return hook(0, 1); }};
            if (normal)
                return {[hook] { return hook(0, 0); }};
            return {};
        }
        case Arguments::Reversed: {
            const auto hook = HookAt<PavInterlaceReversedHook>(ordinal);
            if (normal)
                return {[hook] { return hook(0, 0, 0); }};
            return {};
        }
        case Arguments::None: {
            const auto hook = HookAt<PavPreDisplayRectHook>(ordinal);
            if (normal)
                return {[hook] { return hook(); }};
            return {};
        }
        }
        return {};
    }

    HMODULE plugin = nullptr;
    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *surfaceA = nullptr;
    IDirectDrawSurface7 *surfaceB = nullptr;
    std::vector<TableRow> rows;
};

TEST_F(HostsDocResults, TheTableHasOneRowForEachExportAtItsOrdinal)
{
    std::map<std::string, WORD> table;
    // emplace refuses a name that is already present, which exposes a second row for the same
    // export; the first row's ordinal stays in the map.
    for (const TableRow &row : rows)
        EXPECT_TRUE(table.emplace(row.exportName, row.ordinal).second) << row.exportName << " has two rows";

    pe::LoadedImage image;
    pe::ExportTable exports;
    std::string error;
    ASSERT_TRUE(pe::ReadLoadedImage(plugin, image, error) && pe::ReadExports(image, exports, error)) << error;
    std::map<std::string, WORD> exported;
    for (const pe::NamedExport &named : exports.named)
        exported[named.name] = named.ordinal;
    // Comparing whole maps catches a missing row, a row for something not exported and a wrong
    // ordinal alike.
    EXPECT_EQ(table, exported);
}

TEST_F(HostsDocResults, EachHookAnswersEachCallAsItsRowSays)
{
    const auto initialize = ResolveHook<PavLifeCycleHook>(plugin, "Pav_DD7PostInitialize");
    for (const TableRow &row : rows) {
        for (const char *column : {SlotColumn, NullSurfaceColumn, OptionColumn, NormalColumn}) {
            // at() throws when the row has no such column, so a renamed heading or a short row
            // fails the test instead of being skipped.
            SCOPED_TRACE(row.exportName + ", " + column + ": " + row.cells.at(column));
            Answer answer;
            std::string error;
            // An unreadable cell ends the whole test here, while a wrong answer further down is
            // recorded and the remaining calls still run.
            ASSERT_TRUE(ReadAnswer(row.cells.at(column), answer, error)) << error;
            const auto calls = CallsFor(row.ordinal, column);
            // A dash where the export has no such argument, a result where it has.
            EXPECT_EQ(answer.named, !calls.empty())
                << (answer.named ? "a result named for an argument the export does not have"
                                 : "no result named for an argument the export has");
            if (!answer.named)
                continue;
            for (const auto &call : calls) {
                // Run before every call, so that each follows the same hook whatever the previous
                // call was. It comes before the timestamp, which keeps its own duration out of the
                // measurement.
                initialize(0, 0, 0, nullptr, nullptr);
                const LONGLONG start = Timestamp();
                const uint32_t result = call();
                const double elapsed = MillisecondsBetween(start, Timestamp());
                EXPECT_EQ(ResultName(result), ResultName(answer.result));
                if (answer.atOnce) {
                    EXPECT_LT(elapsed, timing::AtOnceMs);
                }
                // A hold of 1.5 s must last at least 1500 ms less one clock tick. Without a hold
                // the bound is zero less a tick, which any elapsed time meets. A hold has no upper
                // limit here.
                EXPECT_GE(elapsed, answer.atLeastMs - timing::ClockTickMs);
            }
        }
    }
}

}  // namespace
