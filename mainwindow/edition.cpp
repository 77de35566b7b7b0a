/*
 * Holds the parts that every edition shares: the Info menu and the keys added on top of the menus'
 * own shortcuts. It also looks up whether an edition offers a command through a menu item or a
 * picture.
 */
#include "mainwindow/edition.h"

#include <algorithm>

namespace glossmill {

MenuLayout infoMenu()
{
    // The four items all run Command::Nothing; their captions are not empty, so they show as items
    // rather than separators.
    return {QStringLiteral("mnu1"), QStringLiteral("Info"),
        {
            {QStringLiteral("mnusimple"), QStringLiteral("Simple version"), {}},
            {QStringLiteral("mnuMade"), QStringLiteral("Made by Quorvane Software"), {}},
            {QStringLiteral("mnuDate"), QStringLiteral("December 2003"), {}},
            {QStringLiteral("mnuWeb"), kMakerWebAddress, {}},
        }};
}

QList<QKeySequence> additionalKeys(Command command)
{
    switch (command) {
    case Command::Open:
        return {QKeySequence(Qt::CTRL | Qt::Key_O)};
    case Command::Save:
        return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case Command::SaveAs:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    // The function keys follow the pictures from left to right.
    case Command::WholeWordCut:
        return {QKeySequence(Qt::Key_F5)};
    case Command::MashCut:
        return {QKeySequence(Qt::Key_F6)};
    case Command::ShowSettings:
        return {QKeySequence(Qt::Key_F7)};
    // These commands get no added keys, so the list comes back empty.
    case Command::Nothing:
    case Command::New:
    case Command::Exit:
        break;
    }
    return {};
}

const MenuItemLayout* menuItemFor(const Edition& edition, Command command)
{
    for (const MenuLayout& menu : edition.menus) {
        for (const MenuItemLayout& item : menu.items) {
            // Separators, with an empty caption and Command::Nothing, are skipped, so looking up
            // Nothing never returns a separator; the first match in menu order wins.
            if (item.command == command && !item.caption.isEmpty())
                return &item;
        }
    }
    return nullptr;
}

bool offers(const Edition& edition, Command command)
{
    if (menuItemFor(edition, command))
        return true;
    // A picture counts even when no menu item runs its command.
    return std::any_of(edition.pictureButtons.begin(), edition.pictureButtons.end(),
        [command](const PictureButtonLayout& button) { return button.command == command; });
}

} // namespace glossmill
