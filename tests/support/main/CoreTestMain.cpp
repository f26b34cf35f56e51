/*
 * Runs the GoogleTest cases under a QCoreApplication, with the environment variables set before it
 * is constructed.
 */
#include "support/main/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tivora::test::prepareIsolatedHome();
    tivora::test::prepareFonts();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
