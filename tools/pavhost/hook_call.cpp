/*
 * Turns text such as "PostStart 0" into a HookCall, and a HookCall back into text. Parsing finds
 * the hook by name, reads the other words as numbers, then moves them from command-line order into
 * the hook's argument order. The values are indexed by argument position, which works because each
 * ArgumentList puts its numbers before the surfaces and the value pointer.
 */
#include "hook_call.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "escaped_text.h"

namespace {

bool ParseValue(const std::string &word, std::uint32_t &value)
{
    // Base 10 unless 0x: a leading zero does not mean octal here.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char *digits = word.c_str() + (hex ? 2 : 0);
    // strtoull would skip spaces and accept a sign, turning "-1" into a huge number, so the first
    // character must be a digit. A hex letter in a decimal word also passes here, but stops the
    // conversion below.
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char *end = nullptr;
    const unsigned long long parsed = std::strtoull(digits, &end, hex ? 16 : 10);
    // Refuses overflow past 64 bits, trailing characters ("12a" stops at the a), and numbers that
    // fit 64 bits but not 32, such as 4294967296.
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

// The rest of the words, each a number.
bool ParseValues(std::istringstream &words, std::vector<std::uint32_t> &values, std::string &error)
{
    for (std::string word; words >> word;) {
        std::uint32_t value = 0;
        if (!ParseValue(word, value)) {
            error = "\"" + Escaped(word) + "\" is not a 32-bit unsigned number";
            return false;
        }
        values.push_back(value);
    }
    return true;
}

// The numbers in the order the command line gives them (the slot or option first) put
// into the hook's argument order; false when there are too few or too many.
bool PlaceValues(const ArgumentList &arguments, const std::vector<std::uint32_t> &given,
                 std::vector<std::uint32_t> &values)
{
    // For a life-cycle hook this becomes {1, 0, 2}. "PostStart 7 5" then puts 7 in values[1] and 5
    // in values[0], and the third stays zero: {5, 7, 0}.
    std::vector<std::size_t> order;  // the argument each given number goes to
    for (std::size_t i = 0; i < arguments.count; ++i)
        if (IsLeading(arguments.roles[i]))
            order.push_back(i);
    const std::size_t required = order.size();
    for (std::size_t i = 0; i < arguments.count; ++i)
        if (arguments.roles[i] == ArgumentRole::Host)
            order.push_back(i);
    if (given.size() < required || given.size() > order.size())
        return false;
    values.assign(order.size(), 0);
    for (std::size_t i = 0; i < given.size(); ++i)
        values[order[i]] = given[i];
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
    // Set before the numbers are checked, so after a false return the call may be half filled and
    // must not be used.
    call.hook = FindHook(name);
    if (call.hook == nullptr) {
        error = "unknown hook \"" + Escaped(name) + "\"";
        return false;
    }
    std::vector<std::uint32_t> given;
    if (!ParseValues(words, given, error))
        return false;
    const ArgumentList &arguments = ArgumentsOf(call.hook->kind);
    if (!PlaceValues(arguments, given, call.values)) {
        error = std::string(call.hook->shortName) + " takes " + arguments.syntax;
        return false;
    }
    return true;
}

std::uint32_t LeadingValue(const HookCall &call)
{
    const ArgumentList &arguments = ArgumentsOf(call.hook->kind);
    for (std::size_t i = 0; i < arguments.count; ++i)
        if (IsLeading(arguments.roles[i]))
            return call.values[i];
    return 0;
}

std::string CallLabel(const HookCall &call)
{
    std::string label = call.hook->shortName;
    // The kind is tested because LeadingValue returns 0 both for slot 0 and for a hook that has no
    // slot.
    if (call.hook->kind == HookKind::LifeCycle)
        label += " slot " + std::to_string(LeadingValue(call));
    else if (call.hook->kind == HookKind::Interlace)
        label += " option " + std::to_string(LeadingValue(call));
    return label;
}

std::string DescribeArguments(const HookCall &call)
{
    const ArgumentList &arguments = ArgumentsOf(call.hook->kind);
    std::string text = "(";
    for (std::size_t i = 0; i < arguments.count; ++i) {
        const ArgumentRole role = arguments.roles[i];
        text += i > 0 ? ", " : "";
        // Only number roles may index values, which has no elements for the surfaces or the value
        // pointer.
        text += IsNumber(role)               ? std::to_string(call.values[i])
            : role == ArgumentRole::SurfaceA ? "A"
            : role == ArgumentRole::SurfaceB ? "B"
                                             : "&value";
    }
    return text + ")";
}
