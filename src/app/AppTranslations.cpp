#include "app/AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tivora {

namespace {
// Workaround: Debian's Swedish Qt catalogue (qt_sv of qt6-translations-l10n) predates Qt 6 and lacks a
// few texts of the file dialog the program shows: its folder label, the standard Cancel button and the
// names of the computer and of a folder. Listed here, lupdate puts them in Tivora's own catalogue, which
// Qt's own texts fall back to.
[[maybe_unused]] const char* const qtTextsMissingFromSystemCatalogues[] = {
    QT_TRANSLATE_NOOP("QFileDialog", "Look in:"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Computer"),
};
struct QtText {
    const char* source;
    const char* comment;
};
[[maybe_unused]] const QtText qtTextsWithCommentMissingFromSystemCatalogues[] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
};
} // namespace

bool AppTranslations::install(QCoreApplication& app, const QLocale& locale) {
    auto* ours = new QTranslator(&app);
    const QStringList folders{QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../share/tivora/translations"),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QStringLiteral(":/tivora/translations")};
    bool found = false;
    for (const QString& folder : folders) {
        if (ours->load(locale, QStringLiteral("tivora"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(ours);
            found = true;
            break;
        }
    }
    if (!found) {
        delete ours;
    }
    // Qt's own texts (its dialogs, the text fields' menu) from the system's Qt catalogues: "qt_<language>"
    // is the one a language always has (for most a list of the module catalogues such as qtbase, for
    // some, Swedish among them, one older catalogue of all of Qt). Installed last, it is asked first;
    // what it lacks is looked up in Tivora's.
    auto* qt = new QTranslator(&app);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"), qtFolder) ||
        qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder)) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    return found;
}

} // namespace tivora
