#include "scan_share.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "memory_budget.h"

namespace {

constexpr char InputVariable[] = "PAVSCAN_ONE_INPUT";
constexpr char ThreadsVariable[] = "PAVSCAN_ONE_THREADS";
constexpr char MemoryVariable[] = "PAVSCAN_ONE_MEMORY";

const char *const ShareVariables[] = {InputVariable, ThreadsVariable, MemoryVariable};

std::optional<unsigned long long> Number(const char *variable)
{
    const char *text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

bool IsShareVariable(const char *entry)
{
    for (const char *variable : ShareVariables) {
        const std::size_t length = std::strlen(variable);
        if (std::strncmp(entry, variable, length) == 0 && entry[length] == '=')
            return true;
    }
    return false;
}

}  // namespace

std::optional<ScanShare> HandedShare()
{
    const char *input = std::getenv(InputVariable);
    const std::optional<unsigned long long> threads = Number(ThreadsVariable), memory = Number(MemoryVariable);
    if (input == nullptr || !threads || *threads > media::MaxThreads || !memory || *memory == 0)
        return std::nullopt;
    return ScanShare{input, static_cast<int>(*threads), static_cast<std::size_t>(*memory)};
}

void HandOnRow(const ScanRow &row)
{
    const std::string text = RowText(row);
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t wrote = write(RowDescriptor, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;  // the row is missing then, and the file's row says so
        written += static_cast<std::size_t>(wrote);
    }
}

std::vector<std::string> EnvironmentWith(const ScanShare &share)
{
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry)
        if (!IsShareVariable(*entry))
            environment.push_back(*entry);
    environment.push_back(std::string(InputVariable) + "=" + share.input);
    environment.push_back(std::string(ThreadsVariable) + "=" + std::to_string(share.threads));
    environment.push_back(std::string(MemoryVariable) + "=" + std::to_string(share.memory));
    return environment;
}
