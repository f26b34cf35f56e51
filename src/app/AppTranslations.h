#pragma once

#include <QLocale>

class QCoreApplication;

namespace tivora {

// The program's texts in the user's language: the Qt Linguist catalogues of the locale, Tivora's own and
// the system's for Qt's texts (its dialogs, the text fields' menu), when there are. English, the source
// language, needs none.
class AppTranslations {
public:
    // Installs the catalogues for `locale` on `app` (which owns them). Tivora's catalogue is looked up
    // beside the program (share/tivora/translations, translations/) before the one built into it.
    // Returns whether Tivora's own catalogue was found.
    static bool install(QCoreApplication& app, const QLocale& locale = QLocale());
};

} // namespace tivora
