/*
 * Turns backend answers and catalogue bytes into results the store can act on, reporting failures
 * as values. The fetch callback translates one request's result into an outcome and hands it on.
 * buildIndex chains decode and makeIndex, and both of these catch what is thrown inside them and
 * let failureOf sort it into running out of memory or an unreadable catalogue. The functions share
 * no state of their own, so one call does not depend on an earlier one.
 */
#include "catalog/CatalogStoreBackend.h"

#include "backend/Backend.h"
#include "catalog/CatalogCacheFile.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"

#include <QCoreApplication>
#include <new>
#include <system_error>

namespace tivora {

void CatalogStoreBackend::fetch(const QString& token, const std::optional<QString>& etag, QObject* context,
                                std::function<void(CatalogFetchOutcome)> done) {
    Backend::fetchCatalog(
        token, etag, context,
        [done = std::move(done)](Expected<Backend::CatalogAnswer, Backend::BackendError> result) mutable {
            CatalogFetchOutcome outcome;
            if (result) {
                outcome.kind = result->isUpdated() ? CatalogFetchOutcome::Kind::updated
                                                   : CatalogFetchOutcome::Kind::unchanged;
                // The kind is read from the answer before this move, which may leave the answer in
                // result empty.
                outcome.answer = std::move(*result);
            } else if (result.error().kind() == Backend::BackendError::Kind::notSignedIn) {
                // A missing sign-in has a kind of its own, so the store can tell it from other
                // errors; it carries no description.
                outcome.kind = CatalogFetchOutcome::Kind::rejected;
            } else {
                outcome.kind = CatalogFetchOutcome::Kind::failed;
                outcome.errorDescription = result.error().description();
            }
            done(std::move(outcome));
        });
}

CatalogStoreBackend::Failure CatalogStoreBackend::outOfMemory() {
    return {QCoreApplication::translate("CatalogStore", "There is not enough memory to read the catalogue.",
                                        "Catalogue too large for the memory"),
            true};
}

namespace {

CatalogStoreBackend::Failure unreadable(const QString& reason) {
    return {QCoreApplication::translate("CatalogStore", "The catalogue could not be read (%1).",
                                        "Undecodable catalogue")
                .arg(reason)};
}

} // namespace

CatalogStoreBackend::Failure CatalogStoreBackend::failureOf(const std::exception_ptr& error) {
    try {
        // Rethrowing lets the catch clauses sort the error by type, so it must hold an exception:
        // a null pointer here is undefined behaviour. The order of the clauses matters, because
        // std::exception is the base of the two before it and would take them if it came first.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    } catch (const std::system_error& failure) {
        // A thread whose stack cannot be mapped fails to start with "resource unavailable".
        if (failure.code() == std::errc::resource_unavailable_try_again ||
            failure.code() == std::errc::not_enough_memory) {
            return outOfMemory();
        }
        return unreadable(QString::fromLocal8Bit(failure.what()));
    } catch (const std::exception& failure) {
        return unreadable(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        return unreadable(QStringLiteral("unknown exception"));
    }
}

Expected<Catalog, CatalogStoreBackend::Failure> CatalogStoreBackend::decode(QByteArrayView bytes) {
    try {
        auto catalog = CatalogDecoder::decode(bytes);
        if (!catalog) {
            return makeUnexpected(unreadable(catalog.error().message));
        }
        return std::move(*catalog);
    } catch (...) {
        // Inside the handler current_exception is never null, which failureOf needs.
        return makeUnexpected(failureOf(std::current_exception()));
    }
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStoreBackend::makeIndex(Catalog catalog, bool seesCost) {
    try {
        CatalogIndex::Options options;
        options.keepPurchasePrices = seesCost;
        return std::make_shared<const CatalogIndex>(std::move(catalog), options);
    } catch (...) {
        return makeUnexpected(failureOf(std::current_exception()));
    }
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStoreBackend::buildIndex(QByteArray bytes, bool seesCost) {
    auto catalog = decode(bytes);
    // Gives up this function's share of the document once decode is done with its view. It relies
    // on the decoded catalogue holding no views into these bytes.
    bytes = QByteArray();
    if (!catalog) {
        return makeUnexpected(catalog.error());
    }
    return makeIndex(std::move(*catalog), seesCost);
}

QString CatalogStoreBackend::cacheFilePath() {
    return CatalogCacheFile::path();
}

} // namespace tivora
