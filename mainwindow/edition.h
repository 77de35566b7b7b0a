// An edition of the program, described: what its main window shows and where,
// its captions, menus and intro text. One window class builds itself from either
// description; each program folder holds its own.
#pragma once

#include "look/artwork.h"

#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace glossmill {

enum class Command {
    Nothing,
    New,
    Open,
    Save,
    SaveAs,
    Exit,
    WholeWordCut,
    MashCut,
    ShowSettings,
};

// Geometry below is in twips, relative to the tool row's container: the group
// frame when the edition has one, the window's client area otherwise.
struct PictureButtonLayout {
    QString name;
    artwork::Picture picture;
    QRect twips;
    QString toolTip;
    Command command;
};

struct MenuItemLayout {
    QString name;
    QString caption; // empty for a separator line
    QString shortcut;
    Command command = Command::Nothing;
};

struct MenuLayout {
    QString name;
    QString title;
    std::vector<MenuItemLayout> items;
};

struct Edition {
    QString programName; // the installed program's file name
    QString version;
    QString caption;
    QSize clientTwips;
    std::optional<QRect> toolFrameTwips; // the "Cut Up Control" frame
    std::vector<PictureButtonLayout> pictureButtons;
    QRect countBoxTwips;
    double countBoxPointSize = 0;
    QRect documentBoxTwips;
    std::u32string introText;
    std::vector<MenuLayout> menus;
};

inline const QString kMakerWebAddress = QStringLiteral("www.quorvane.example");
inline const QString kMakerDomain = QStringLiteral("quorvane.example");

// The Info menu, the same in every edition.
MenuLayout infoMenu();

// Keys that run a command in every edition besides the shortcut its menu item
// shows: the desktop's usual keys for the file commands, and keys for what only a
// picture would otherwise run. None of them is a key that a text box or the
// desktop takes for itself.
QList<QKeySequence> additionalKeys(Command command);

// Whether the edition offers the command through a menu item or a picture.
bool offers(const Edition& edition, Command command);
// The menu item that runs the command, or null when no menu item does.
const MenuItemLayout* menuItemFor(const Edition& edition, Command command);

} // namespace glossmill
