#pragma once

#include <QLocale>

namespace velmora {

// Installs the catalogues of the locale into the application object, whichever it is (the core
// application of the command line, or the application of the windows): the program's own, built
// in as :/translations/velmora_<language>.qm, and Qt's for its own dialogs and buttons (the file
// chooser, a question's standard buttons, the command line's help), from Qt's translations
// folder. A language without a catalogue keeps the English texts. The translators belong to the
// application object and go with it. The captions the windows were designed with ("VELMORA",
// "DETA INPUT", "OVER VALUE!!", …) are no translation's: they stay as they are in every language.
// True when the program's own catalogue was found for the locale.
bool installTranslations(const QLocale &locale = QLocale());

} // namespace velmora
