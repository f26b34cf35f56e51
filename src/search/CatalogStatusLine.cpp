/*
 * Turns the time of the last catalogue check and the source's health into a short text with a
 * state. The object stores only the time of its last tick; the check time and health are fetched
 * through the source's callbacks whenever line() is called. A timer tick and a status notification
 * both end in changed(), which carries no data, so listeners call line() again. The decision
 * itself sits in the static statusLine(), which depends only on its arguments.
 */
#include "search/CatalogStatusLine.h"

#include "catalog/CatalogStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tivora {

namespace {

// The locale's short time format without seconds: a few locales (C among them) put seconds in their
// short form, and the line shows the time of a check to the minute.
QString shortTimePattern(const QLocale& locale) {
    // Removes seconds together with the separator before them: "HH:mm:ss" becomes "HH:mm", and
    // "H.mm.ss" becomes "H.mm". A pattern without seconds passes unchanged.
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    pattern.remove(seconds);
    return pattern;
}

} // namespace

// Both callbacks hold a reference to the store, not a copy, so the store must outlive every line
// that uses this source.
CatalogStatusLine::Source CatalogStatusLine::storeSource(const CatalogStore& store) {
    return Source{[&store] { return store.lastChecked(); },
                  [&store] {
                      return store.sourceOK();
                  }};
}

CatalogStatusLine::CatalogStatusLine(Source source, Clock clock, NotificationCenter& notifications,
                                     QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_clock(std::move(clock)) {
    // Taken before the timer starts, so line() has a valid reference time before the first
    // timeout. The clock is called without a check and must not be empty.
    m_lastTick = m_clock();
    m_timer.setInterval(tickIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CatalogStatusLine::tick);
    m_timer.start();
    notifications.addObserver(NotificationNames::catalogStatusDidChange, this,
                              [this](const Notification&) { Q_EMIT changed(); });
}

CatalogStatusLine::Line CatalogStatusLine::line() const {
    // Either callback may be unset: no check time gives the empty line, and no health callback
    // counts as a working source.
    const std::optional<QDateTime> lastChecked =
        m_source.lastChecked ? m_source.lastChecked() : std::optional<QDateTime>();
    const bool sourceOK = m_source.sourceOK ? m_source.sourceOK() : true;
    return statusLine(m_lastTick, lastChecked, sourceOK);
}

void CatalogStatusLine::tick() {
    m_lastTick = m_clock();
    Q_EMIT changed();
}

CatalogStatusLine::Line CatalogStatusLine::statusLine(const QDateTime& tick,
                                                      const std::optional<QDateTime>& lastChecked,
                                                      bool sourceOK, const QLocale& locale) {
    if (!lastChecked || !lastChecked->isValid()) {
        return {};
    }
    // Milliseconds, so that 900.5 s is already past the mark.
    const qint64 ageMs = lastChecked->msecsTo(tick);
    // A failing source is stale at any age. Otherwise 900,000 ms is still fresh and 900,500 ms is
    // stale; a check later than the tick has a negative age and stays fresh.
    const bool stale = !sourceOK || ageMs > staleAfterSeconds * 1000;
    const QString time = locale.toString(lastChecked->toLocalTime().time(), shortTimePattern(locale));
    if (stale) {
        return {State::stale, QCoreApplication::translate("CatalogStatusView", "Stock from %1 – not updating",
                                                          "Footer: catalogue is stale")
                                  .arg(time)};
    }
    return {State::fresh, QCoreApplication::translate("CatalogStatusView", "Stock updated %1",
                                                      "Footer: catalogue freshness")
                              .arg(time)};
}

} // namespace tivora
