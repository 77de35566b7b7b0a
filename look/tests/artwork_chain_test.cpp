// The artwork reaches a program that links it only through another static library.

#include "look/artwork.h"
#include "look/tests/artwork_probe.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(ArtworkChainTest, artworkIsCompiledIntoTheProgram)
{
    const QByteArray bytes = glossmill::artwork_probe::openPictureBytes();
    EXPECT_TRUE(bytes.contains("<svg"));
    EXPECT_TRUE(QFile::exists(glossmill::artwork::appIconPath()));
}

} // namespace
