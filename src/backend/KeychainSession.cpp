/*
 * Saves, loads and deletes one session record through asynchronous QtKeychain jobs. Each of the
 * three calls posts its work through MainQueue, builds its jobs with makeJob and, from a job's
 * finished signal, hands the outcome to the caller's context, held as a QPointer because it may be
 * destroyed meanwhile. A save chains two jobs, so callers that may overlap calls have to put them
 * in order themselves. The service name is shared state, guarded by a mutex and read anew for each
 * job.
 */
#include "backend/KeychainSession.h"

#include "platform/MainQueue.h"

#include <QMutex>
#include <qt6keychain/keychain.h>

namespace tivora::Backend {

namespace {

QMutex serviceMutex;
QString service = QString::fromLatin1(defaultKeychainService); // guarded by serviceMutex

// EntryNotFound has no case here and would come out as `other`, so deleting and loading test for
// it before they call this.
KeychainError errorOf(const QKeychain::Job& job) {
    KeychainError error;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        error.kind = KeychainError::Kind::unavailable;
        break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        error.kind = KeychainError::Kind::accessDenied;
        break;
    default:
        error.kind = KeychainError::Kind::other;
        break;
    }
    error.message = job.errorString();
    return error;
}

// The job deletes itself after it has finished, so handlers read its error and data inside the
// finished slot and keep no pointer to it.
template <typename Job>
Job* makeJob() {
    auto* job = new Job(keychainService());
    job->setAutoDelete(true);
    // Never fall back to a plain file: the token would then sit on disk in the clear.
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(keychainKey));
    return job;
}

// Deletes the item and calls `next` with the outcome; a missing item is not an error. Main thread only.
void startDelete(std::function<void(Expected<void, KeychainError>)> next) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>();
    QObject::connect(job, &QKeychain::Job::finished, job, [next = std::move(next)](QKeychain::Job* finished) {
        if (finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound) {
            next({});
        } else {
            next(makeUnexpected(errorOf(*finished)));
        }
    });
    job->start();
}

} // namespace

QString keychainService() {
    const QMutexLocker lock(&serviceMutex);
    return service;
}

void setKeychainService(const QString& name) {
    const QMutexLocker lock(&serviceMutex);
    service = name;
}

void saveSession(const SessionInfo& session, QObject* context, SaveCompletion done) {
    // Serialized before posting: `session` is a reference and may be gone by the time the posted
    // work runs.
    const QByteArray record = session.toJson();
    MainQueue::post([record, context = QPointer<QObject>(context), done = std::move(done)] {
        // The outcome of the delete does not matter: the add reports whether the store works.
        startDelete([record, context, done](const Expected<void, KeychainError>&) {
            // Made only after the delete has finished, so the two jobs of one save never overlap.
            auto* job = makeJob<QKeychain::WritePasswordJob>();
            job->setTextData(QString::fromUtf8(record));
            QObject::connect(job, &QKeychain::Job::finished, job, [context, done](QKeychain::Job* finished) {
                Expected<void, KeychainError> result;
                if (finished->error() != QKeychain::NoError) {
                    result = makeUnexpected(errorOf(*finished));
                }
                MainQueue::deliver(context, done, std::move(result));
            });
            job->start();
        });
    });
}

void loadSession(QObject* context, LoadCompletion done) {
    MainQueue::post([context = QPointer<QObject>(context), done = std::move(done)] {
        auto* job = makeJob<QKeychain::ReadPasswordJob>();
        QObject::connect(job, &QKeychain::Job::finished, job, [context, done](QKeychain::Job* finished) {
            Expected<std::optional<SessionInfo>, KeychainError> result;
            if (finished->error() == QKeychain::EntryNotFound) {
                // An empty optional inside a success: the look-up worked and found nothing.
                result = std::optional<SessionInfo>();
            } else if (finished->error() != QKeychain::NoError) {
                result = makeUnexpected(errorOf(*finished));
            } else {
                const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                // A record that fails the strict parse, such as one whose "cost" is the string
                // "true", is reported as no session rather than as an error. The parse message is
                // dropped and the stored item stays where it is.
                auto session = SessionInfo::fromJson(read->binaryData());
                result = session ? std::optional<SessionInfo>(std::move(*session)) : std::nullopt;
            }
            MainQueue::deliver(context, done, std::move(result));
        });
        job->start();
    });
}

void deleteSession(QObject* context, DeleteCompletion done) {
    MainQueue::post([context = QPointer<QObject>(context), done = std::move(done)] {
        startDelete([context, done](Expected<void, KeychainError> result) {
            MainQueue::deliver(context, done, std::move(result));
        });
    });
}

} // namespace tivora::Backend
