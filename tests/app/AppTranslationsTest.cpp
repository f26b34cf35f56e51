#include "app/AppTranslations.h"

#include "preferences/ui/UpdateAlert.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// The catalogue the application's library carries, loaded as the program and the gallery load it.
class AppTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override {
        QCoreApplication* app = QCoreApplication::instance();
        for (QTranslator* translator : app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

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

TEST_F(AppTranslationsTest, AnEnglishLocaleKeepsTheSourceTexts) {
    EXPECT_FALSE(AppTranslations::install(*QCoreApplication::instance(),
                                          QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(QCoreApplication::translate("tivora::PreferencesView", "Preferences", "Preferences view title"),
              QStringLiteral("Preferences"));
}

} // namespace
