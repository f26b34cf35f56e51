#include "app/AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tivora {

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
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    return found;
}

} // namespace tivora
