/*
 * Runs the GoogleTest cases under a QApplication; platform, fonts and callback scheme are set
 * first, since its constructor loads the platform plugin.
 */
#include "backend/ui/SignInCallbackScheme.h"
#include "support/main/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tivora::test::prepareIsolatedHome();
    tivora::test::prepareFonts();
    tivora::SignInCallbackScheme::registerBeforeApplication();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
