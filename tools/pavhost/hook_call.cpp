#include "hook_call.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "escaped_text.h"

namespace {

struct ValueCounts {
    std::size_t required;
    std::size_t allowed;
};

ValueCounts CountsFor(HookKind kind)
{
    switch (kind) {
    case HookKind::LifeCycle: return {1, 3};
    case HookKind::PreQueue: return {0, 7};
    case HookKind::Interlace: return {1, 2};
    case HookKind::InterlaceReversed: return {0, 3};
    case HookKind::NoArguments: break;
    }
    return {0, 0};
}

const char *ValueSyntax(HookKind kind)
{
    switch (kind) {
    case HookKind::LifeCycle: return "SLOT [HOST1 [HOST3]]";
    case HookKind::PreQueue: return "[HOST1 .. HOST7]";
    case HookKind::Interlace: return "OPTION [HOST]";
    case HookKind::InterlaceReversed: return "[HOST1 [HOST2 [HOST3]]]";
    case HookKind::NoArguments: break;
    }
    return "no values";
}

bool ParseValue(const std::string &word, std::uint32_t &value)
{
    // Base 10 unless 0x: a leading zero does not mean octal here.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char *digits = word.c_str() + (hex ? 2 : 0);
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long parsed = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

}  // namespace

bool ParseHookCall(const std::string &text, HookCall &call, std::string &error)
{
    std::istringstream words(text);
    std::string name;
    if (!(words >> name)) {
        error = "empty call";
        return false;
    }
    call.hook = FindHook(name);
    if (call.hook == nullptr) {
        error = "unknown hook \"" + Escaped(name) + "\"";
        return false;
    }
    const ValueCounts counts = CountsFor(call.hook->kind);
    call.values.clear();
    for (std::string word; words >> word;) {
        std::uint32_t value = 0;
        if (!ParseValue(word, value)) {
            error = "\"" + Escaped(word) + "\" is not a 32-bit unsigned number";
            return false;
        }
        call.values.push_back(value);
    }
    if (call.values.size() < counts.required || call.values.size() > counts.allowed) {
        error = std::string(call.hook->shortName) + " takes " + ValueSyntax(call.hook->kind);
        return false;
    }
    call.values.resize(counts.allowed, 0);
    return true;
}

std::string CallLabel(const HookCall &call)
{
    std::string label = call.hook->shortName;
    if (call.hook->kind == HookKind::LifeCycle)
        label += " slot " + std::to_string(LeadingValue(call));
    else if (call.hook->kind == HookKind::Interlace)
        label += " option " + std::to_string(LeadingValue(call));
    return label;
}

std::string DescribeArguments(const HookCall &call)
{
    const std::vector<std::uint32_t> &v = call.values;
    std::ostringstream out;
    switch (call.hook->kind) {
    case HookKind::LifeCycle:
        out << '(' << v[1] << ", " << v[0] << ", " << v[2] << ", A, B)";
        break;
    case HookKind::PreQueue:
        out << '(';
        for (std::uint32_t value : v)
            out << value << ", ";
        out << "&value)";
        break;
    case HookKind::Interlace:
        out << '(' << v[1] << ", " << v[0] << ')';
        break;
    case HookKind::InterlaceReversed:
        out << '(' << v[0] << ", " << v[1] << ", " << v[2] << ')';
        break;
    case HookKind::NoArguments:
        out << "()";
        break;
    }
    return out.str();
}
