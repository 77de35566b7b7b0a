/*
 * Reads the open-folder picture through the artwork library's path, giving an empty array when
 * opening fails.
 */
#include "look/tests/artwork_probe.h"

#include "look/artwork.h"

#include <QFile>

namespace glossmill::artwork_probe {

QByteArray openPictureBytes()
{
    QFile file(artwork::path(artwork::Picture::Open));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace glossmill::artwork_probe
