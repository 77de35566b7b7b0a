#include "mainwindow/edition.h"

namespace glossmill {

MenuLayout infoMenu()
{
    return {QStringLiteral("mnu1"), QStringLiteral("Info"),
        {
            {QStringLiteral("mnusimple"), QStringLiteral("Simple version"), {}},
            {QStringLiteral("mnuMade"), QStringLiteral("Made by Quorvane Software"), {}},
            {QStringLiteral("mnuDate"), QStringLiteral("December 2003"), {}},
            {QStringLiteral("mnuWeb"), kMakerWebAddress, {}},
        }};
}

} // namespace glossmill
