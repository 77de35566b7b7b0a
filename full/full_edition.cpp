/*
 * Describes the full edition for the shared main window: caption, client and frame sizes, six
 * picture buttons, the count box, the document box, the intro text, and the File and Info menus,
 * each item tied to a Command. The description is built once, as a function-local static, on the
 * first call and is returned by reference after that.
 */
#include "full/full_edition.h"

namespace glossmill {

const Edition& fullEdition()
{
    using artwork::Picture;
    // Positions are in twips as left, top, width and height, the order the QRect for the tool
    // frame uses. The buttons and the count box all sit at top 480. A menu item with an empty
    // caption, such as hyphen2, becomes a separator.
    static const Edition edition{
        .programName = QStringLiteral("glossmill"),
        .version = QStringLiteral(GLOSSMILL_VERSION),
        .caption = QStringLiteral("Tatterwick: Quorvane Software: ") + kMakerWebAddress,
        .clientTwips = {10650, 6180},
        .toolFrameTwips = QRect(240, 0, 9975, 1215),
        .pictureButtons = {
            {QStringLiteral("imgOpen"), Picture::Open, {120, 480, 915, 615},
             QStringLiteral("Open File"), Command::Open},
            {QStringLiteral("cmdSave"), Picture::Save, {1140, 480, 915, 615},
             QStringLiteral("Save file "), Command::Save},
            {QStringLiteral("Image1"), Picture::SaveAs, {2160, 480, 915, 615},
             QStringLiteral("Save File As"), Command::SaveAs},
            {QStringLiteral("cmdcut2"), Picture::CutWords, {3720, 480, 1155, 615},
             QStringLiteral("Cut up text (whole words)"), Command::WholeWordCut},
            {QStringLiteral("CmdCut"), Picture::CutMash, {7320, 480, 1155, 615},
             QStringLiteral("Mash up the text"), Command::MashCut},
            {QStringLiteral("cmdSettings"), Picture::Settings, {8640, 480, 1155, 615},
             QStringLiteral("Settings for the Masher"), Command::ShowSettings},
        },
        .countBoxTwips = {5040, 480, 735, 630},
        .countBoxPointSize = 21.75,
        .documentBoxTwips = {240, 1320, 9975, 4335},
        .introText = U"Enter Text here using open or cut and paste.\r\n"
                     U"Press the scissor symbol to cut the text (two cut modes are available 'Whole \r\n"
                     U"Words' or 'Mash the Text')\r\n",
        .menus = {
            {QStringLiteral("mnufile"), QStringLiteral("File"),
             {
                 {QStringLiteral("MnuNew"), QStringLiteral("New"), QStringLiteral("Ctrl+N"), Command::New},
                 {QStringLiteral("mnuOpen"), QStringLiteral("Open"), {}, Command::Open},
                 {QStringLiteral("MnuSave"), QStringLiteral("Save"), QStringLiteral("Alt+Backspace"),
                  Command::Save},
                 {QStringLiteral("MnuSaveas"), QStringLiteral("Save As "), {}, Command::SaveAs},
                 {QStringLiteral("hyphen2"), {}, {}},
                 {QStringLiteral("MnuExit"), QStringLiteral("Exit"), QStringLiteral("Ctrl+Q"), Command::Exit},
             }},
            infoMenu(),
        },
    };
    return edition;
}

} // namespace glossmill
