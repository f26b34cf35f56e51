#pragma once

#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/PopoverWindow.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "search/ui/MainContentView.h"
#include "search/ui/TivoraView.h"
#include "support/DevBackend.h"
#include "support/ManualScheduler.h"

#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora::test {

// The program as it is put together: the delegate over the real composition root, launched with a
// stored session of the development backend, its panel holding the signed-in content the application's
// factory builds. Derive a fixture from it and call launchSignedIn() in SetUp.
class SignedInPanelFixture {
protected:
    SignedInPanelFixture() {
        Log::setSink([](const QString&) {});
    }
    ~SignedInPanelFixture() { Log::setSink({}); }

    // Stores the session in a keychain item of this fixture's own, launches, and waits until the panel
    // shows the signed-in content (the launch's 0.5 s delay is moved on by hand).
    void launchSignedIn() {
        using namespace std::chrono_literals;
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        ASSERT_TRUE(m_backend.storeSession()) << "the secret store is not available";
        m_delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(QTest::qWaitFor([this] { return content() != nullptr; }, 20000));
        m_scheduler.advanceBy(500ms);
        ASSERT_TRUE(panel()->isVisible());
    }

    PopoverWindow* panel() const { return m_delegate.panel(); }
    MainContentView* content() const {
        return panel() != nullptr ? qobject_cast<MainContentView*>(panel()->content()) : nullptr;
    }
    TivoraView& search() const { return *qobject_cast<TivoraView*>(content()->searchView()); }

    DevBackend m_backend;
    AppContext m_context;
    NullClickMonitor m_monitor;
    ManualScheduler m_scheduler;
    AppDelegate m_delegate{m_context, m_monitor, m_scheduler};
};

} // namespace tivora::test
