// Emptying the system clipboard so that it stays empty.
#pragma once

class QClipboard;

namespace glossmill {

// Empties the clipboard. On X11, Qt gives up the selection with the time of the
// last event it handled; after a long cut-up that time is older than a copy
// another program made meanwhile, and the X server ignores the request. So there
// the selection is first given up at the server's own current time.
void emptySystemClipboard(QClipboard& clipboard);

} // namespace glossmill
