// The artwork reaches a program that links it only through another static library.

#include "resources/artwork.h"
#include "resources/tests/resources_probe.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(ResourcesChain, ArtworkIsCompiledIntoTheProgram)
{
    const QByteArray bytes = glossmill::resources_probe::openPictureBytes();
    EXPECT_TRUE(bytes.contains("<svg"));
    EXPECT_TRUE(QFile::exists(glossmill::artwork::appIconPath()));
}

} // namespace
