/*
 * Builds the edition used by the window tests, once: its caption, client size and tool frame, six
 * picture buttons with their places and commands, the count box, the document box, the intro text,
 * a File menu and the info menu.
 */
#include "mainwindow/testing/test_edition.h"

namespace glossmill::testing {

// This is a function-local static, built on the first call; every later call returns the same
// object.
const Edition& testEdition()
{
    using artwork::Picture;
    // The picture buttons all sit at y 480 with height 615, so they end at 1095, inside the tool
    // frame's 1215. The count box spans 5040 to 5775, between the button that ends at 4875 and the
    // one that starts at 7320. The document box takes the frame's left edge 240 and its width
    // 9975, and ends at 1320 + 4335 = 5655, within the client height 6180.
    static const Edition edition {
        .programName = QStringLiteral("glossmill-test"),
        .version = QStringLiteral("0.1"),
        .caption = QStringLiteral("Glossmill Test Edition"),
        .clientTwips = {10650, 6180},
        .toolFrameTwips = QRect(240, 0, 9975, 1215),
        .pictureButtons = {
            {QStringLiteral("imgOpen"), Picture::Open, {120, 480, 915, 615},
             QStringLiteral("Open"), Command::Open},
            {QStringLiteral("cmdSave"), Picture::Save, {1140, 480, 915, 615},
             QStringLiteral("Save"), Command::Save},
            {QStringLiteral("Image1"), Picture::SaveAs, {2160, 480, 915, 615},
             QStringLiteral("Save As"), Command::SaveAs},
            {QStringLiteral("cmdcut2"), Picture::CutWords, {3720, 480, 1155, 615},
             QStringLiteral("Whole words"), Command::WholeWordCut},
            {QStringLiteral("CmdCut"), Picture::CutMash, {7320, 480, 1155, 615},
             QStringLiteral("Mash"), Command::MashCut},
            {QStringLiteral("cmdSettings"), Picture::Settings, {8640, 480, 1155, 615},
             QStringLiteral("Settings"), Command::ShowSettings},
        },
        .countBoxTwips = {5040, 480, 735, 630},
        .countBoxPointSize = 21.75,
        .documentBoxTwips = {240, 1320, 9975, 4335},
        .introText = U"The test edition's own text, long enough for any cut-up.\r\n"
                     U"A second line, with a lone LF after it\n",
        .menus = {
            {QStringLiteral("mnufile"), QStringLiteral("File"),
             {
                 {QStringLiteral("MnuNew"), QStringLiteral("New"), QStringLiteral("Ctrl+N"), Command::New},
                 {QStringLiteral("mnuOpen"), QStringLiteral("Open"), {}, Command::Open},
                 {QStringLiteral("MnuSave"), QStringLiteral("Save"), QStringLiteral("Alt+Backspace"),
                  Command::Save},
                 {QStringLiteral("MnuSaveas"), QStringLiteral("Save As"), {}, Command::SaveAs},
                 {QStringLiteral("hyphen2"), {}, {}},
                 {QStringLiteral("MnuExit"), QStringLiteral("Exit"), QStringLiteral("Ctrl+Q"), Command::Exit},
             }},
            infoMenu(),
        },
    };
    return edition;
}

} // namespace glossmill::testing
