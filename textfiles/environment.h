// The process's environment, read through a lookup that tests can replace.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace glossmill {

// The value of an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Reads the process's own environment.
inline std::optional<std::string> processEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

} // namespace glossmill
