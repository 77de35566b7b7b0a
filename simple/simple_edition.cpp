/*
 * Describes the simple edition for the shared program runner. It gives the name, version, caption,
 * client size, picture buttons, count box, document box, intro text and menus. The description is
 * built once as a function-local static, and every call returns a reference to that same object.
 * Geometry is given in twips as left, top, width and height: the client area of {10365, 5985} is
 * 691 by 399 pixels at 15 twips each.
 */
#include "simple/simple_edition.h"

namespace glossmill {

const Edition& simpleEdition()
{
    using artwork::Picture;
    // Initialised on the first call and kept until exit, so the returned reference stays valid. No
    // tool frame is given, so the picture buttons sit directly on the window.
    static const Edition edition{
        .programName = QStringLiteral("glossmill-simple"),
        .version = QStringLiteral(GLOSSMILL_SIMPLE_VERSION),
        .caption = QStringLiteral("Simple Version Tatterwick: Quorvane Software: ") + kMakerWebAddress,
        .clientTwips = {10365, 5985},
        .toolFrameTwips = std::nullopt,
        .pictureButtons = {
            {QStringLiteral("cmdSave"), Picture::Save, {1200, 120, 885, 615},
             QStringLiteral("Save file "), Command::Save},
            {QStringLiteral("cmdcut2"), Picture::CutWords, {3840, 120, 1020, 615},
             QStringLiteral("Cut up text (whole words)"), Command::WholeWordCut},
            {QStringLiteral("CmdCut"), Picture::CutMash, {7680, 120, 945, 615},
             QStringLiteral("Mash up the text"), Command::MashCut},
            {QStringLiteral("cmdSettings"), Picture::Settings, {8880, 120, 1155, 615},
             QStringLiteral("Settings for the Masher"), Command::ShowSettings},
        },
        .countBoxTwips = {5040, 120, 855, 615},
        .countBoxPointSize = 26.25,
        .documentBoxTwips = {120, 840, 10095, 4815},
        .introText = U"Cut and Paste your selected texts here, then use the scissor controls to cut "
                     U"the text (2 cutting modes available 'Whole Word (Green) 'and 'Mash Up the "
                     U"Text'(Red))\r\n",
        .menus = {
            {QStringLiteral("mnufile"), QStringLiteral("File"),
             {
                 {QStringLiteral("MnuNew"), QStringLiteral("New"), QStringLiteral("Ctrl+N"), Command::New},
                 {QStringLiteral("hyphen1"), {}, {}},
                 {QStringLiteral("hyphen2"), {}, {}},
                 {QStringLiteral("MnuExit"), QStringLiteral("Exit"), QStringLiteral("Ctrl+Q"), Command::Exit},
             }},
            infoMenu(),
        },
    };
    return edition;
}

} // namespace glossmill
