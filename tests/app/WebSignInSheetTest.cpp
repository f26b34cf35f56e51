// The sign-in sheet with the program's catalogues (tests/backend/ui/WebSignInSheetTest.cpp tests its
// behaviour): a window of the program's own, in the user's language.
#include "backend/ui/WebSignInSheet.h"

#include "app/AppTranslations.h"
#include "support/TranslationsFixture.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using WebSignInSheetTest = test::TranslationsFixture;

TEST_F(WebSignInSheetTest, TheWindowsOwnTextsAreInTheUsersLanguage) {
    ASSERT_TRUE(
        AppTranslations::install(*QCoreApplication::instance(), QLocale(QLocale::Swedish, QLocale::Sweden)));
    WebSignInSheet sheet(QUrl(QStringLiteral("about:blank")), nullptr);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Tivora-inloggning"));
    auto* buttons = sheet.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Avbryt"));
}

} // namespace
} // namespace tivora
