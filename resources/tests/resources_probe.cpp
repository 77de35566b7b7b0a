/*
 * Reads the Open picture's bytes from the resource system, giving empty bytes when the file cannot
 * be opened.
 */
#include "resources/tests/resources_probe.h"

#include "resources/artwork.h"

#include <QFile>

namespace glossmill::resources_probe {

QByteArray openPictureBytes()
{
    QFile file(artwork::path(artwork::Picture::Open));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace glossmill::resources_probe
