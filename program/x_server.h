// Whether an X server takes a connection, asked as Qt's X11 platform asks: with
// xcb, at a display name such as ":0" or "host:1", with the user's authority
// file. Where the build has no xcb the answer is yes, and Qt judges. A
// connection that was taken stays open while the process lives.
#pragma once

#include <string>

namespace glossmill {

bool xServerAnswers(const std::string& display);

} // namespace glossmill
