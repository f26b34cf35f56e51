/*
 * Takes the serial number page's state through loading, sorting, copying and date formatting. The
 * sources here answer inline or hand their callback to the test, yet the state shows a result only
 * after an event loop turn, so each load is followed by draining the events before its outcome is
 * read. Failed reloads and changes of sort order must leave the loaded list as it was. The copy
 * test waits in real time, since no clock is passed in.
 */
#include "details/SerialNumbersState.h"

#include "catalog/CatalogStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "services/ProductService.h"
#include "support/AsyncWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

Product product() {
    Product p;
    p.name = QStringLiteral("MacBook Air 13");
    p.mpn = QStringLiteral("MRXN3");
    return p;
}

SerialNumber unit(const char* serial, int year, int month, int day) {
    return SerialNumber{QString::fromLatin1(serial), QDate(year, month, day)};
}

// A source that answers inline with whatever the test queued.
struct InlineSource {
    // Used from the front, one per load. There must be an answer left for each load, because
    // front() on an empty vector is undefined.
    std::vector<SerialNumbersState::Result> answers;
    SerialNumbersState::Source source() {
        return [this](const QString&, const QString&, std::function<void(SerialNumbersState::Result)> done) {
            // Calls back before the load has returned, the hardest case for a state that must show
            // its result only in a later turn.
            done(answers.front());
            answers.erase(answers.begin());
        };
    }
};

void drainEvents() {
    QCoreApplication::processEvents();
}

QStringList serials(const std::vector<SerialNumber>& units) {
    QStringList out;
    for (const SerialNumber& u : units) {
        out << u.serialNumber;
    }
    return out;
}

} // namespace

TEST(SerialNumbersStateTest, TheStagedSourceEndsInTheUnavailableErrorInALaterTurn) {
    // Keeps the settings and the catalog file in a directory of their own. It is declared first so
    // that it is removed last, after the store and the defaults that were given paths in it.
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.conf")));
    CatalogStore store(NotificationCenter::defaultCenter(),
                       CatalogStore::Options{home.filePath(QStringLiteral("catalog.json")), &defaults});
    const ProductService productService(store);
    SerialNumbersState state(product(), QStringLiteral("Lund"), QStringLiteral("se"),
                             SerialNumbersState::sourceFor(productService));
    EXPECT_EQ(state.status(), SerialNumbersState::Status::empty); // before the first load
    state.loadSerialNumbers();
    // The product service answers inline; the screen must still see it only in a later turn.
    EXPECT_EQ(state.status(), SerialNumbersState::Status::loading);
    drainEvents();
    EXPECT_EQ(state.status(), SerialNumbersState::Status::error);
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Error: Not available in this version."));
    EXPECT_EQ(state.countText(), QStringLiteral("0"));
    EXPECT_FALSE(state.showsList());
}

TEST(SerialNumbersStateTest, ResultsEmptyListsAndLaterFailures) {
    InlineSource source;
    source.answers = {std::vector<SerialNumber>{},
                      std::vector<SerialNumber>{unit("A", 2024, 1, 2), unit("B", 2024, 1, 3)},
                      makeUnexpected(QStringLiteral("Timed out."))};
    SerialNumbersState state(product(), QStringLiteral("Lund"), QStringLiteral("se"), source.source());

    state.loadSerialNumbers();
    drainEvents();
    // An empty answer is shown as the red message, not the grey empty text.
    EXPECT_EQ(state.status(), SerialNumbersState::Status::error);
    EXPECT_EQ(state.errorMessage(), QStringLiteral("No serial numbers available"));

    state.loadSerialNumbers();
    // Starting a load clears the old message at once, before the new answer is handled.
    EXPECT_FALSE(state.errorMessage().has_value());
    drainEvents();
    EXPECT_EQ(state.status(), SerialNumbersState::Status::none);
    EXPECT_EQ(state.countText(), QStringLiteral("2"));

    state.loadSerialNumbers();
    EXPECT_TRUE(state.showsList()); // a reload keeps the list under the loading line
    drainEvents();
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Error: Timed out."));
    // The failure sets the message but keeps the two units from the load before.
    EXPECT_EQ(state.serialNumbers().size(), 2u);
}

TEST(SerialNumbersStateTest, AnAnswerForAPageThatIsGoneTouchesNothing) {
    std::function<void(SerialNumbersState::Result)> held;
    auto* state = new SerialNumbersState(
        product(), QStringLiteral("Lund"), QStringLiteral("se"),
        [&held](const QString&, const QString&, std::function<void(SerialNumbersState::Result)> done) {
            // Keeps the callback beyond the life of the state, so the test can answer after the
            // delete.
            held = std::move(done);
        });
    QPointer<SerialNumbersState> watch(state);
    state->loadSerialNumbers();
    delete state;
    held(std::vector<SerialNumber>{unit("A", 2024, 1, 2)});
    // Gives anything the late callback may have queued its chance to run, so that a use of the
    // deleted state would show up here and not in another test.
    drainEvents();
    EXPECT_TRUE(watch.isNull());
}

TEST(SerialNumbersStateTest, SortsByInDateStablyInBothDirections) {
    InlineSource source;
    // Two units share a date, and neither direction matches the order of the answer, so both the
    // sorting and its stability are visible.
    source.answers = {std::vector<SerialNumber>{unit("late", 2024, 5, 1), unit("same-1", 2023, 12, 31),
                                                unit("early", 2022, 1, 1), unit("same-2", 2023, 12, 31)}};
    SerialNumbersState state(product(), QStringLiteral("Lund"), QStringLiteral("se"), source.source());
    state.loadSerialNumbers();
    drainEvents();

    EXPECT_EQ(serials(state.sortedSerialNumbers()), (QStringList{"early", "same-1", "same-2", "late"}));
    state.toggleSortOrder();
    EXPECT_EQ(state.sortOrder(), SerialNumbersState::SortOrder::descending);
    // Descending is not the ascending list reversed, which would put same-2 before same-1. Units
    // with equal dates keep the order of the answer in both directions.
    EXPECT_EQ(serials(state.sortedSerialNumbers()), (QStringList{"late", "same-1", "same-2", "early"}));
    state.toggleSortOrder();
    EXPECT_EQ(state.sortOrder(), SerialNumbersState::SortOrder::ascending);
    // Sorting works on a copy: the stored list still has the order in which the units arrived.
    EXPECT_EQ(serials(state.serialNumbers()), (QStringList{"late", "same-1", "early", "same-2"}));
}

TEST(SerialNumbersStateTest, TheFirstCopysResetClearsALaterCopy) {
    SerialNumbersState state(product(), QStringLiteral("Lund"), QStringLiteral("se"), {});
    state.copySerialNumber(QStringLiteral("A"));
    // The code shown as copied takes no second copy. Once B has replaced it, A can be copied
    // again.
    EXPECT_FALSE(state.acceptsCopy(QStringLiteral("A")));
    test::spinEventLoop(std::chrono::milliseconds(500));
    state.copySerialNumber(QStringLiteral("B"));
    EXPECT_TRUE(state.acceptsCopy(QStringLiteral("A")));
    EXPECT_EQ(state.copiedSerialNumber(), QStringLiteral("B"));
    // By now about 1150 ms have passed since A was copied but only 650 ms since B was, so a
    // cleared code can come only from A's reset.
    test::spinEventLoop(std::chrono::milliseconds(650)); // A's reset is due, B's is not
    EXPECT_FALSE(state.copiedSerialNumber().has_value());
}

TEST(SerialNumbersStateTest, InDatesUseTheLocalesMediumStyleWithoutShiftingTheDay) {
    const QDate day(2024, 3, 5);
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Mar 5, 2024"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "5 Mar 2024"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "5 mars 2024"},
        {QLocale(QLocale::Danish, QLocale::Denmark), "5. mar. 2024"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "5.3.2024"},
        {QLocale(QLocale::German, QLocale::Germany), "05.03.2024"},
    };
    for (const Case& c : cases) {
        // Adds the locale's name to a failure, which otherwise would not tell which row of the
        // table it came from.
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(SerialNumbersState::inDateText(day, c.locale), QString::fromUtf8(c.text));
    }
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // Compared with Qt's own short format instead of a fixed text, so the check is that this
    // locale uses the short style, whatever the locale data makes of it.
    EXPECT_EQ(SerialNumbersState::inDateText(day, japanese), japanese.toString(day, QLocale::ShortFormat));
}
