// Qt's own texts in the user's language: the file dialog, the message box's
// button, a text box's context menu. The program's own texts are not
// translated; they and the designed window stay as they are, left to right.
#pragma once

class QLocale;
class QTranslator;

namespace glossmill {

// Loads Qt's translations for the locale, where they are installed (Debian's
// qt6-translations-l10n), into the application. Returns the translator, owned
// by the application, or null when there are none for that language.
QTranslator* installQtTranslations(const QLocale& locale);

} // namespace glossmill
