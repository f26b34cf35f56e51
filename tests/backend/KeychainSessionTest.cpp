/*
 * Runs the session store against the desktop's real keyring and checks that a saved record comes
 * back equal, that a second save replaces the first, and that an absent or undecodable record
 * counts as no session while an unreachable store counts as an error. Small helpers block until
 * the asynchronous calls answer. Those calls take no service name, so the one set through
 * setKeychainService is shared state, which the fixture sets before a test body and resets
 * afterwards. The case without a store runs this same program again as a child process.
 */
#include "backend/KeychainSession.h"

#include "support/AsyncWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

using tivora::Backend::KeychainError;
using tivora::Backend::SessionInfo;

namespace {

using LoadResult = tivora::Expected<std::optional<SessionInfo>, KeychainError>;
using StoreResult = tivora::Expected<void, KeychainError>;

// The outer result tells whether the store answered, the inner optional whether it held a usable
// session, so callers check both before reading a record.
LoadResult load() {
    auto result = tivora::test::waitForResult<LoadResult>(
        [](QObject* context, auto done) { tivora::Backend::loadSession(context, done); });
    if (!result) {
        ADD_FAILURE() << "no answer";
        // ADD_FAILURE records the failure without leaving the function, so an error is returned
        // here instead of dereferencing an empty optional.
        return tivora::makeUnexpected(KeychainError{});
    }
    return *result;
}

// A missing answer becomes a default KeychainError, so a test that expects success fails on it
// just as on a refusal by the store.
StoreResult save(const SessionInfo& session) {
    auto result = tivora::test::waitForResult<StoreResult>(
        [&](QObject* context, auto done) { tivora::Backend::saveSession(session, context, done); });
    return result.value_or(tivora::makeUnexpected(KeychainError{}));
}

StoreResult remove() {
    auto result = tivora::test::waitForResult<StoreResult>(
        [](QObject* context, auto done) { tivora::Backend::deleteSession(context, done); });
    return result.value_or(tivora::makeUnexpected(KeychainError{}));
}

// Writes raw bytes into the item, as a damaged or foreign record would sit there.
void writeRaw(const QByteArray& data) {
    auto* job = new QKeychain::WritePasswordJob(tivora::Backend::keychainService());
    job->setKey(QString::fromLatin1(tivora::Backend::keychainKey));
    job->setTextData(QString::fromUtf8(data));
    const auto done =
        tivora::test::waitForResult<int>([job](QObject* context, std::function<void(int)> finished) {
            // Connected before start() so that the result cannot be missed. The error is read
            // inside the handler because a QtKeychain job by default deletes itself after
            // finishing.
            QObject::connect(job, &QKeychain::Job::finished, context,
                             [finished](QKeychain::Job* j) { finished(j->error()); });
            job->start();
        });
    ASSERT_EQ(done, QKeychain::NoError);
}

// The items the Secret Service holds for `service`, counted with the desktop's own tool.
int storedItems(const QString& service) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    tool.waitForFinished(10'000);
    const QString output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    // The search text begins with a newline, so a match at the very start of the output is added
    // separately: two lines "secret = a" and "secret = b" and nothing else give 1 + 1 = 2.
    return static_cast<int>(output.count(QLatin1String("\nsecret = ")) + output.startsWith("secret = "));
}

SessionInfo sampleSession(bool cost, const QString& token = QStringLiteral("token-1")) {
    return SessionInfo{token, QStringLiteral("anna.berg@example.com"),
                       QStringLiteral("2026-12-31T23:59:59.000Z"), cost};
}

constexpr const char* kChildVariable = "TIVORA_KEYCHAIN_CHILD";

class KeychainSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet(kChildVariable)) {
            GTEST_SKIP() << "child process of the no-Secret-Service case";
        }
        // Parallel test processes share the one keyring: each test keeps its own item.
        tivora::Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.session.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp has skipped the test, so the same variable is
        // tested again to keep the child away from the keyring.
        if (!qEnvironmentVariableIsSet(kChildVariable)) {
            // The item is deleted while its service name is still set; after the reset the call
            // would address the default item instead.
            remove();
            tivora::Backend::setKeychainService(QString::fromLatin1(tivora::Backend::defaultKeychainService));
        }
    }
};

} // namespace

TEST_F(KeychainSessionTest, SavingTwiceLeavesOneItemWithTheSecondRecord) {
    ASSERT_TRUE(save(sampleSession(true, QStringLiteral("first"))).has_value());
    ASSERT_TRUE(save(sampleSession(false, QStringLiteral("second"))).has_value());
    EXPECT_EQ(storedItems(tivora::Backend::keychainService()), 1);
    const LoadResult loaded = load();
    ASSERT_TRUE(loaded.has_value());
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(**loaded, sampleSession(false, QStringLiteral("second")));
    EXPECT_FALSE((*loaded)->cost);
}

TEST_F(KeychainSessionTest, MissingOrDeletedItemIsNoSession) {
    const LoadResult nothing = load();
    ASSERT_TRUE(nothing.has_value());
    EXPECT_FALSE(nothing->has_value());

    ASSERT_TRUE(save(sampleSession(true)).has_value());
    EXPECT_TRUE(remove().has_value());
    EXPECT_EQ(storedItems(tivora::Backend::keychainService()), 0);
    const LoadResult gone = load();
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
    // Deleting what is not there is fine.
    EXPECT_TRUE(remove().has_value());
}

TEST_F(KeychainSessionTest, RecordThatDoesNotDecodeIsNoSession) {
    // The second record lacks expires and the third has the number 1 where cost should be a
    // boolean, so being valid JSON is not enough.
    for (const char* record :
         {"not json", R"({"token":"t","email":"e","cost":true})",
          R"({"token":"t","email":"e","expires":"2026-12-31T23:59:59.000Z","cost":1})", ""}) {
        SCOPED_TRACE(record);
        writeRaw(record);
        const LoadResult loaded = load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_FALSE(loaded->has_value());
    }
}

TEST_F(KeychainSessionTest, ProductServiceNameHoldsTheSession) {
    tivora::Backend::setKeychainService(QString::fromLatin1(tivora::Backend::defaultKeychainService));
    // The name is written out here so that a changed constant fails the test: sessions stored
    // under the old name would no longer be found.
    EXPECT_EQ(tivora::Backend::keychainService(), QLatin1String("com.kelmo.Tivora.session"));
    ASSERT_TRUE(save(sampleSession(true)).has_value());
    EXPECT_EQ(storedItems(QStringLiteral("com.kelmo.Tivora.session")), 1);
    const LoadResult loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, sampleSession(true));
}

// Without a Secret Service the store cannot be asked: that must be an error, never "no session", or a
// caller would throw away a valid stored session. The session bus is fixed when libsecret first connects,
// so the case runs in a child process whose bus address points nowhere.
TEST_F(KeychainSessionTest, MissingSecretServiceIsAnErrorNotNoSession) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/tivora-bus"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeychainWithoutSecretService.*")});
    ASSERT_TRUE(child.waitForFinished(60'000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone proves too little, since a run whose only test was skipped, or whose
    // filter matched nothing, also exits with 0. The summary line shows that the case ran and
    // passed.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// A plain TEST, because the fixture skips its tests whenever the child variable is set.
TEST(KeychainWithoutSecretService, LoadAndSaveFail) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        GTEST_SKIP() << "runs only as the child of MissingSecretServiceIsAnErrorNotNoSession";
    }
    const LoadResult loaded = load();
    ASSERT_FALSE(loaded.has_value()) << "a missing Secret Service read as \"no session\"";
    EXPECT_FALSE(loaded.error().message.isEmpty());
    EXPECT_FALSE(save(sampleSession(true)).has_value());
    EXPECT_FALSE(remove().has_value());
}
