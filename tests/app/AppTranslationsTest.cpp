#include "app/AppTranslations.h"

#include "preferences/ui/UpdateAlert.h"
#include "support/TranslationsFixture.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

using namespace tivora;

namespace {

// The catalogue the application's library carries, loaded as the program and the gallery load it.
using AppTranslationsTest = test::TranslationsFixture;

TEST_F(AppTranslationsTest, ASwedishLocaleGetsTheSwedishTexts) {
    ASSERT_TRUE(
        AppTranslations::install(*QCoreApplication::instance(), QLocale(QLocale::Swedish, QLocale::Sweden)));
    // A screen's text (context of its meta-object), a text of a named context, and one of a class
    // without a meta-object.
    EXPECT_EQ(QCoreApplication::translate("tivora::PreferencesView", "Preferences", "Preferences view title"),
              QStringLiteral("Inställningar"));
    EXPECT_EQ(
        QCoreApplication::translate("Backend", "The server did not answer in time.", "Request timed out"),
        QStringLiteral("Servern svarade inte i tid."));
    EXPECT_EQ(UpdateAlert::tr("Later", "Update alert button"), QStringLiteral("Senare"));
}

// Qt's own windows as the program shows them: the export's file dialog and a text field's menu. The
// texts Debian's Swedish Qt catalogue lacks come from Tivora's; the rest needs the system's Swedish Qt
// catalogue (qt6-translations-l10n).
TEST_F(AppTranslationsTest, QtsOwnTextsAreSwedishToo) {
    ASSERT_TRUE(
        AppTranslations::install(*QCoreApplication::instance(), QLocale(QLocale::Swedish, QLocale::Sweden)));
    QFileDialog dialog(nullptr, QStringLiteral("Export"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Leta i:"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Avbryt"));
    // The side bar's computer and the type column of a folder.
    EXPECT_EQ(QFileSystemModel().myComputer().toString(), QStringLiteral("Dator"));
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Mapp"));

    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qt_sv.qm"))) {
        GTEST_SKIP() << "the system has no Swedish Qt catalogue (qt6-translations-l10n)";
    }
    auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), QStringLiteral("Fil&namn:"));
    ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Spara"));

    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
        }
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("&Ångra"), QStringLiteral("&Gör om"), QStringLiteral("Klipp &ut"),
                           QStringLiteral("&Kopiera"), QStringLiteral("Klistra &in"),
                           QStringLiteral("Ta bort"), QStringLiteral("Markera alla")}));
}

TEST_F(AppTranslationsTest, AnEnglishLocaleKeepsTheSourceTexts) {
    EXPECT_FALSE(AppTranslations::install(*QCoreApplication::instance(),
                                          QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(QCoreApplication::translate("tivora::PreferencesView", "Preferences", "Preferences view title"),
              QStringLiteral("Preferences"));
}

} // namespace
