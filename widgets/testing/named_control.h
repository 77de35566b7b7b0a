// Test support: a window's control found by its object name, as the tests find
// every control. A missing one throws MissingControl, which fails the test that
// asked for it and no other.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace glossmill::testing {

class MissingControl final : public std::runtime_error {
public:
    explicit MissingControl(const char* name)
        : std::runtime_error(std::string("no control named ") + name)
    {
    }
};

template<typename T> T& namedControl(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw MissingControl(name);
    return *found;
}

} // namespace glossmill::testing
