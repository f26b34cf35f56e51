#pragma once

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace tivora::test {

// A case that installs catalogues into the application: each case starts from the source texts, so
// whatever a case loaded is removed after it.
class TranslationsFixture : public ::testing::Test {
protected:
    void TearDown() override {
        QCoreApplication* app = QCoreApplication::instance();
        for (QTranslator* translator : app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

} // namespace tivora::test
