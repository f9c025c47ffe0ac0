/*
 * Builds lists of hook calls, either the built-in one or one parsed from text. ReadScenarioFile
 * loads all the bytes before ParseScenario sees any, so a file that fails part way adds no calls.
 * ParseScenario then takes line after line: control characters are refused, the comment is cut
 * off, blank lines are skipped and the rest goes to ParseHookCall. The first bad line ends the
 * parse, but calls from earlier lines stay in `calls`, so callers must heed the return value.
 */
#include "scenario.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "escaped_text.h"

namespace {

// For the built-in texts only: the parse result and its message are dropped, so a misspelt text
// would go unreported here.
HookCall Call(const char *text)
{
    HookCall call;
    std::string unused;
    ParseHookCall(text, call, unused);
    return call;
}

constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The whole file, or false with the reason: it cannot be opened, or a read failed
// before its end (a file given as a folder is named as one).
bool ReadWholeFile(const std::string &path, std::string &bytes, std::string &error)
{
    // Zeroed so that an old value is not reported as the cause of a failed read.
    errno = 0;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        // Saved before the calls below, which can change errno.
        const int openError = errno;
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            error = "cannot read scenario " + path + ": it is a folder, not a file";
        else
            error = "cannot read scenario " + path + ": " + std::strerror(openError);
        return false;
    }
    bytes.clear();
    char buffer[4096];
    // fread returns 0 both at the end and on an error; ferror tells them apart afterwards.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        error = "cannot read scenario " + path +
            " to its end: " + (readError != 0 ? std::strerror(readError) : "read error") + " after " +
            std::to_string(bytes.size()) + " bytes";
        return false;
    }
    return true;
}

// The line that begins at `start`, without its end; `start` moves past it. CR LF ends a
// line as LF does; a CR anywhere else is a control character.
std::string NextLine(const std::string &bytes, std::size_t &start)
{
    // For "a\r\nb" from 0, `end` is 2, the line becomes "a" and `start` 3. The next call finds no
    // LF, returns "b" and sets `start` to the size, which ends the caller's loop.
    const std::size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool CheckPrintable(const std::string &line, std::string &problem)
{
    // Columns count bytes from 1, so a multi-byte UTF-8 character takes up several.
    for (std::size_t column = 0; column < line.size(); ++column) {
        if (IsControlByte(static_cast<unsigned char>(line[column]))) {
            problem = "control character " + Escaped(line.substr(column, 1)) + " at column " +
                std::to_string(column + 1) + ": \"" + Escaped(line) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<HookCall> DefaultScenario()
{
    // The list comes to 21 calls: 3 here, 4 for each of the 3 frames, and 6 after them.
    std::vector<HookCall> calls = {Call("PostInitialize 0"), Call("PreStart 0"), Call("PostStart 0")};
    for (int frame = 0; frame < 3; ++frame)
        for (const char *text : {"PreQueue", "PostQueue 0", "PreDisplay 0", "PostDisplay 0"})
            calls.push_back(Call(text));
    for (const char *text :
         {"PrePause 0", "PostPause 0", "PostStart 0", "PreDeinitialize 0", "InterlaceStart 0", "InterlaceStop 0"})
        calls.push_back(Call(text));
    return calls;
}

bool ReadScenarioFile(const std::string &path, std::vector<HookCall> &calls, std::string &error)
{
    std::string bytes;
    return ReadWholeFile(path, bytes, error) && ParseScenario(path, bytes, calls, error);
}

bool ParseScenario(const std::string &name, const std::string &bytes, std::vector<HookCall> &calls, std::string &error)
{
    std::size_t start = bytes.compare(0, 3, Utf8ByteOrderMark) == 0 ? 3 : 0;
    for (int lineNumber = 1; start < bytes.size(); ++lineNumber) {
        std::string line = NextLine(bytes, start);
        const std::string where = name + " line " + std::to_string(lineNumber) + ": ";
        std::string problem;
        // Comes before the comment is cut off, so that control characters after '#' are refused
        // too.
        if (!CheckPrintable(line, problem)) {
            error = where + problem;
            return false;
        }
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        HookCall call;
        if (!ParseHookCall(line, call, problem)) {
            error = where + problem;
            return false;
        }
        calls.push_back(call);
    }
    return true;
}
