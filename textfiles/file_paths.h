// Paths put together the one way, private to the files library.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// name inside folder, with one slash between them.
inline std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with('/'))
        path += '/';
    return path.append(name);
}

} // namespace glossmill
