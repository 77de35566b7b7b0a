#pragma once

// A static library between the artwork and a program, standing in for the
// settings and window libraries.

#include <QString>

namespace glossmill::artwork_probe {

// The bytes of the open-folder picture as the program sees them.
QByteArray openPictureBytes();

} // namespace glossmill::artwork_probe
