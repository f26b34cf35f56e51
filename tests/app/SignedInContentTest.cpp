#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/MainContentFactory.h"
#include "app/PopoverWindow.h"
#include "app/SignedInPanelFixture.h"
#include "backend/AuthManager.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "catalog/CatalogStore.h"
#include "details/ui/PopularAccessoriesPopover.h"
#include "details/ui/ServicePriceView.h"
#include "details/ui/StockHoverView.h"
#include "details/ui/StockPopoverView.h"
#include "financing/FinancingCache.h"
#include "financing/FinancingPriceFactor.h"
#include "financing/ui/FinancingBreakdownPopover.h"
#include "financing/ui/FinancingColumnView.h"
#include "financing/ui/FinancingSettingsPopover.h"
#include "models/Decimal.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "preferences/ui/PreferencesView.h"
#include "search/PanelHost.h"
#include "search/ProductListInputs.h"
#include "search/SearchResultModel.h"
#include "search/ui/CatalogStatusView.h"
#include "search/ui/FilterChipButton.h"
#include "search/ui/FilterOptionsView.h"
#include "search/ui/FooterView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/ProductListHeader.h"
#include "search/ui/ProductListView.h"
#include "search/ui/ProductRowView.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"
#include "support/DevBackend.h"
#include "support/ManualScheduler.h"
#include "support/PointerDriver.h"
#include "ui/AnchoredPopover.h"
#include "ui/Colors.h"
#include "ui/IconTextButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tivora {
namespace {

using Column = ProductListColumns::Column;
using namespace std::chrono_literals;

class NoPanel : public PanelHost {
public:
    void setShowingMainContent(bool) override {}
    void showAbout() override {}
    void checkForUpdates() override {}
    void quit() override {}
};

// The signed-in panel content exactly as the program builds it (the composition root and
// makeMainContent), over a session restored from the secret store the way a launch restores it, with the
// development backend's catalogue behind the search.
class SignedInContentTest : public ::testing::Test {
public: // the table rows below reach in through a reference
    void SetUp() override {
        Log::setSink([this](const QString& line) { m_log << line; });
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    }

    void TearDown() override {
        m_window.reset();
        m_settings.reset();
        FinancingCache::shared().clearAll();
        bool signedOut = false;
        m_context.authManager().signOut([&] { signedOut = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return signedOut; }, 10000));
        Log::setSink({});
    }

    // Stores a session of the demo user with (or without) the cost right and runs the launch check.
    void signIn(bool withCost) {
        m_email = test::DevBackend::email(withCost);
        ASSERT_TRUE(m_backend.storeSession(withCost)) << "the secret store is not available";
        bool checked = false;
        m_context.authManager().checkAuthStatus([&] { checked = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked; }, 10000));
        ASSERT_TRUE(m_context.authManager().isAuthenticated());
    }

    // The user's settings and the content over them, shown in a window of the panel's size.
    void build() {
        m_window.reset();
        m_settings = m_context.settingsStore().loadForUser(m_email);
        m_settings->setDefaultWarehouseName(QStringLiteral("Stockholm"));
        m_window = std::make_unique<QWidget>();
        m_content = static_cast<MainContentView*>(makeMainContent(m_context, *m_settings, m_host));
        m_content->setParent(m_window.get());
        m_window->resize(600, 850);
        m_content->resize(600, 850);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    TivoraView& searchView() const { return *qobject_cast<TivoraView*>(m_content->searchView()); }
    TivoraViewModel& model() const { return searchView().model(); }
    ProductListView& list() const { return *qobject_cast<ProductListView*>(searchView().resultList()); }
    FilterChipButton* chip(FilterChips::Chip which) const {
        return searchView().filterOptionsView()->chip(which);
    }
    bool chipShown(FilterChips::Chip which) const { return chip(which)->isVisibleTo(m_window.get()); }

    // Searches as the search bar does and waits for the table.
    void search(const QString& term) {
        model().search(term);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list().content() == ProductListInputs::Content::table && !model().isLoading(); },
            20000));
        QTest::qWait(20);
    }
    // The list row of the product with `mpn`.
    int rowOf(const QString& mpn) const {
        const SearchResultModel& results = model().results();
        for (int row = 0; row < results.rowCount(); ++row) {
            if (results.index(row).data(SearchResultModel::mpnRole).toString() == mpn) {
                return row;
            }
        }
        return -1;
    }
    const Product& productOf(int row) const {
        return model().productAt(
            model().results().index(row).data(SearchResultModel::productPositionRole).toInt());
    }
    QWidget* viewport() const { return list().table()->viewport(); }
    QPoint centreOf(int row, Column cell) const { return list().cellRect(row, cell).center(); }
    void moveTo(const QPoint& point) { test::movePointerTo(viewport(), point); }
    void leaveList() { test::leaveWidget(viewport()); }
    bool logged(const QString& start) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const QString& line) { return line.startsWith(start); });
    }

    test::DevBackend m_backend;
    AppContext m_context;
    NoPanel m_host;
    QObject m_receiver;
    QString m_email;
    std::unique_ptr<UserSettings> m_settings;
    std::unique_ptr<QWidget> m_window;
    MainContentView* m_content = nullptr;
    QStringList m_log;
};

// The purchase-price chip, the "In" column and the purchase-price cell belong to users whose session
// carries the cost right, and follow the session when it changes under the same screen.
class CostRightTest : public SignedInContentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CostRightTest, PurchasePricesFollowTheSessionsCostRight) {
    const bool withCost = GetParam();
    signIn(withCost);
    build();
    search(QStringLiteral("iphone 15 128"));
    const int row = rowOf(QStringLiteral("MTP03"));
    ASSERT_GE(row, 0);

    EXPECT_EQ(chipShown(FilterChips::Chip::purchasePrice), withCost);
    if (withCost) {
        chip(FilterChips::Chip::purchasePrice)->click();
    } else {
        model().togglePriceIn(); // not even the model's own toggle shows them
    }
    EXPECT_EQ(model().showPriceIn(), withCost);
    EXPECT_EQ(list().columns().isShown(Column::purchasePrice), withCost);
    EXPECT_EQ(list().cellRect(row, Column::purchasePrice).isEmpty(), !withCost);
    if (withCost) {
        EXPECT_EQ(ProductListHeader::title(Column::purchasePrice), QStringLiteral("In"));
        EXPECT_FALSE(ProductRowView::purchasePriceText(productOf(row)).isEmpty());
    }

    // A new session in the same screen, with the other right.
    m_context.authManager().setCurrentUser(AppUser{m_email, !withCost});
    EXPECT_EQ(chipShown(FilterChips::Chip::purchasePrice), !withCost);
    if (withCost) {
        EXPECT_FALSE(list().columns().isShown(Column::purchasePrice));
    }
}

INSTANTIATE_TEST_SUITE_P(Users, CostRightTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithCostRight")
                                               : std::string("WithoutCostRight");
                         });

// The staged screens are wired: their stage switch alone keeps each off. Turned on with fake data,
// each opens from its control and reacts.
TEST_F(SignedInContentTest, StagedScreensOpenOnceTheirSwitchIsOn) {
    struct Case {
        const char* name;
        std::function<bool(SignedInContentTest&)> reachable;
        std::function<void(SignedInContentTest&)> switchOn;
        std::function<void(SignedInContentTest&)> opensAndReacts;
    };
    const Case cases[] = {
        {"popular accessories",
         [](SignedInContentTest& t) {
             return !t.list().cellRect(t.rowOf(QStringLiteral("MTP03")), Column::accessories).isEmpty();
         },
         [](SignedInContentTest& t) {
             const Product& product = t.productOf(t.rowOf(QStringLiteral("MTP03")));
             t.model().financing().setAccessoriesAvailability({ProductListInputs::accessoriesKey(product)});
         },
         [](SignedInContentTest& t) {
             const int row = t.rowOf(QStringLiteral("MTP03"));
             QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.centreOf(row, Column::accessories));
             EXPECT_EQ(t.list().accessoriesPopoverProductMPN(), QStringLiteral("MTP03"));
             auto* popover = qobject_cast<PopularAccessoriesPopover*>(
                 QApplication::activePopupWidget()
                     ? QApplication::activePopupWidget()->findChild<PopularAccessoriesPopover*>()
                     : nullptr);
             ASSERT_NE(popover, nullptr);
             EXPECT_EQ(popover->state().parentCategory(), QStringLiteral("Phones"));
             // The staged source answers that it is not available.
             EXPECT_TRUE(QTest::qWaitFor([&] { return popover->state().error().has_value(); }, 5000));
             EXPECT_EQ(popover->state().error(), QStringLiteral("Not available in this version."));
             QApplication::activePopupWidget()->close();
         }},
        {"service prices", [](SignedInContentTest& t) { return t.m_content->servicePriceView() != nullptr; },
         [](SignedInContentTest& t) { t.m_content->state().selectTab(TabBar::TabItem::servicePricing); },
         [](SignedInContentTest& t) {
             ServicePriceView* prices = t.m_content->servicePriceView();
             ASSERT_NE(prices, nullptr);
             EXPECT_TRUE(prices->isVisibleTo(t.m_window.get()));
             EXPECT_FALSE(t.m_content->searchView()->isVisibleTo(t.m_window.get()));
             // Under it a divider and a footer without Export.
             ASSERT_NE(t.m_content->servicePriceFooter(), nullptr);
             EXPECT_TRUE(t.m_content->servicePriceFooter()->isVisibleTo(t.m_window.get()));
             EXPECT_FALSE(t.m_content->servicePriceFooter()->exportButton() &&
                          t.m_content->servicePriceFooter()->exportButton()->isVisibleTo(t.m_window.get()));
             EXPECT_GT(t.m_content->servicePriceFooter()->geometry().top(), prices->geometry().bottom() + 1);
             EXPECT_TRUE(QTest::qWaitFor([&] { return prices->state().errorMessage().has_value(); }, 5000));
             EXPECT_EQ(prices->state().errorMessage(),
                       QStringLiteral("Error: Not available in this version."));
             // A search request brings the search tab back.
             t.m_context.notifications().post(NotificationNames::performSearch, QStringLiteral("ipad"));
             EXPECT_TRUE(QTest::qWaitFor([&] { return t.m_content->servicePriceView() == nullptr; }, 2000));
             EXPECT_TRUE(t.m_content->searchView()->isVisibleTo(t.m_window.get()));
         }},
        {"financing", [](SignedInContentTest& t) { return t.chipShown(FilterChips::Chip::financing); },
         [](SignedInContentTest& t) {
             t.model().financing().setProtexaProducts(
                 {{QStringLiteral("PROTEXA-PH"),
                   ProtexaProductInfo{QStringLiteral("PROTEXA-PH"), *Decimal::parse(std::string_view("499")),
                                      std::nullopt}}});
             t.model().setFinancingAvailable(true);
         },
         [](SignedInContentTest& t) {
             ASSERT_TRUE(t.chipShown(FilterChips::Chip::financing));
             t.chip(FilterChips::Chip::financing)->click();
             AnchoredPopover* popover = t.searchView().filterOptionsView()->financingPopover();
             ASSERT_NE(popover, nullptr);
             EXPECT_TRUE(popover->isVisible());
             auto* settings = popover->findChild<FinancingSettingsPopover*>();
             ASSERT_NE(settings, nullptr);
             EXPECT_EQ(settings->controller().tenant(), t.model().searchParams().tenant);
             EXPECT_TRUE(settings->controller().protexaProductsAvailable());
             // A changed setting is saved and reaches the recalculation of the listed products.
             auto* twelve = settings->findChild<QCheckBox*>(QStringLiteral("period12"));
             ASSERT_NE(twelve, nullptr);
             const bool before = t.m_settings->showFinancing12();
             t.m_log.clear();
             twelve->click();
             EXPECT_NE(t.m_settings->showFinancing12(), before);
             EXPECT_TRUE(t.logged(QStringLiteral("🔄 [Financing] Recalculating financing for ")));
             // The chip closes its popover again.
             t.chip(FilterChips::Chip::financing)->click();
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] { return t.searchView().filterOptionsView()->financingPopover() == nullptr; }, 2000));
         }},
    };
    signIn(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        search(QStringLiteral("iphone 15 128"));
        ASSERT_GE(rowOf(QStringLiteral("MTP03")), 0);
        EXPECT_FALSE(c.reachable(*this)) << "reachable while its switch is off";
        c.switchOn(*this);
        QTest::qWait(20);
        EXPECT_TRUE(c.reachable(*this));
        c.opensAndReacts(*this);
    }
}

// The content size zooms the result list and nothing of Preferences: opened over the list at each
// content size, the screen has the same sizes (a 180-point control, a font, where Save stands).
TEST_F(SignedInContentTest, PreferencesKeepTheirSizesAtEveryContentSize) {
    struct Sizes {
        int controlWidth;
        qreal fontSize;
        int saveTop;
    };
    signIn(true);
    std::vector<Sizes> sizes;
    for (const double scale : {0.7, 0.85, 1.0}) {
        SCOPED_TRACE(scale);
        build();
        m_settings->setContentScale(scale);
        search(QStringLiteral("iphone 15 128"));
        EXPECT_DOUBLE_EQ(list().rowStyle().scale, scale);

        m_context.notifications().post(NotificationNames::showPreferences);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_content->preferencesOverlay() != nullptr; }, 2000));
        auto* preferences = qobject_cast<PreferencesView*>(m_content->preferencesOverlay());
        ASSERT_NE(preferences, nullptr);
        QTest::qWait(50);
        QPushButton* save = preferences->saveButton();
        sizes.push_back({preferences->warehouseControl()->width(), save->font().pointSizeF(),
                         save->mapTo(preferences, QPoint(0, 0)).y()});
    }
    ASSERT_EQ(sizes.size(), 3U);
    for (const Sizes& at : sizes) {
        EXPECT_EQ(at.controlWidth, 180);
        EXPECT_DOUBLE_EQ(at.fontSize, sizes.back().fontSize);
        EXPECT_EQ(at.saveTop, sizes.back().saveTop);
    }
}

// A financing cell's breakdown shows the current calculation: after a recalculation with other figures,
// and not at all once the term has no figure ("---").
TEST_F(SignedInContentTest, FinancingBreakdownShowsTheCurrentCalculation) {
    signIn(true);
    build();
    m_settings->setSelectedFinancingPartner(QStringLiteral("Bank"));
    m_settings->setSelectedFinancingOffer(QStringLiteral("Standard"));
    m_settings->setShowFinancing12(true);
    model().setFinancingAvailable(true);
    search(QStringLiteral("iphone 15 128"));
    const auto storeFactor = [](const char* factor) {
        FinancingPriceFactor row;
        row.id = 1;
        row.tenant_id = QStringLiteral("se");
        row.financing_partner = QStringLiteral("Bank");
        row.offer = QStringLiteral("Standard");
        row.period_months = 12;
        row.price_factor_flexible = *Decimal::parse(std::string_view(factor));
        row.is_active = true;
        FinancingCache::shared().storePriceFactors({row});
    };
    const auto monthly = [this]() -> std::optional<QString> {
        const auto found = model().financing().options().constFind(QStringLiteral("MTP03"));
        if (found == model().financing().options().constEnd() || !found->optionForPeriod(12)) {
            return std::nullopt;
        }
        return found->optionForPeriod(12)->monthly_payment.toString();
    };
    const int row = rowOf(QStringLiteral("MTP03"));
    ASSERT_GE(row, 0);
    const QString line = model().results().index(row).data(SearchResultModel::idRole).toString();
    // The breakdown the pointer opens on the 12-month cell, once it has rested there.
    const auto breakdownShown = [&]() -> const FinancingBreakdownPopover* {
        moveTo(centreOf(row, Column::financing12));
        const auto open = [&] {
            FinancingColumnView* cell = list().financingCell(line, 12);
            return cell && cell->popover() ? cell->popover()->findChild<FinancingBreakdownPopover*>()
                                           : nullptr;
        };
        (void)QTest::qWaitFor([&] { return open() != nullptr; }, 1000); // the caller checks what comes
        return open();
    };

    storeFactor("0.05");
    model().recalculateFinancing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monthly() == QStringLiteral("440"); }, 5000)); // 8796 x 0.05
    const FinancingBreakdownPopover* first = breakdownShown();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->breakdown().option().monthly_payment.toString(), QStringLiteral("440"));
    leaveList();

    storeFactor("0.1");
    model().recalculateFinancing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monthly() == QStringLiteral("880"); }, 5000));
    const FinancingBreakdownPopover* second = breakdownShown();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->breakdown().option().monthly_payment.toString(), QStringLiteral("880"));

    // Recalculated while the pointer rests on the cell: the breakdown comes back with the new figure.
    storeFactor("0.2");
    model().recalculateFinancing();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            FinancingColumnView* cell = list().financingCell(line, 12);
            const auto* shown =
                cell && cell->popover() ? cell->popover()->findChild<FinancingBreakdownPopover*>() : nullptr;
            return shown && shown->breakdown().option().monthly_payment.toString() == QStringLiteral("1759");
        },
        3000));
    leaveList();

    // No factor for the term any more: the cell shows "---" and opens nothing.
    FinancingPriceFactor other;
    other.financing_partner = QStringLiteral("Bank");
    other.offer = QStringLiteral("Standard");
    other.period_months = 24;
    other.price_factor_flexible = *Decimal::parse(std::string_view("0.1"));
    FinancingCache::shared().storePriceFactors({other});
    model().recalculateFinancing();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model().financing().options().contains(QStringLiteral("MTP03")); }, 5000));
    ASSERT_FALSE(monthly().has_value());
    EXPECT_EQ(breakdownShown(), nullptr);
    leaveList();
}

// A row near the screen's foot (the panel's foot there, on a laptop screen): its stock popover opens with
// "Loading..." above or below the cell and grows with the warehouse lines to its place above it. At no
// moment may it lie over the cell, where the pointer rests: the pointer would leave the cell for the
// popover, which then closes before it was ever seen.
TEST_F(SignedInContentTest, StockPopoverNearTheScreensFootNeverCoversItsCell) {
    signIn(true);
    build();
    search(QStringLiteral("iphone 15 128"));
    const int row = rowOf(QStringLiteral("MTP03"));
    ASSERT_GE(row, 0);
    const QString line = model().results().index(row).data(SearchResultModel::idRole).toString();
    const auto popover = [&]() -> AnchoredPopover* {
        StockHoverView* hover = list().stockCell(line);
        return hover ? hover->popover() : nullptr;
    };

    // Every place and size a popover window takes, as it takes it.
    struct Recorder : QObject {
        QList<QRect> geometries;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* popover = qobject_cast<AnchoredPopover*>(watched);
            if (popover && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                            event->type() == QEvent::Show)) {
                geometries << popover->geometry();
            }
            return false;
        }
    } recorder;
    qApp->installEventFilter(&recorder);

    const QRect available = m_window->screen()->availableGeometry();
    // The room under the cell: none, less than "Loading..." takes, and room for it but not the lines.
    for (const int room : {2, 40, 120}) {
        SCOPED_TRACE(room);
        const QRect local = list().cellRect(row, Column::stock);
        m_window->move(m_window->x(), m_window->y() + available.bottom() - room -
                                          viewport()->mapToGlobal(local.bottomLeft()).y());
        const QRect cell(viewport()->mapToGlobal(local.topLeft()), local.size());
        ASSERT_EQ(available.bottom() - cell.bottom(), room);
        recorder.geometries.clear();
        moveTo(local.center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto* view = popover() ? popover()->findChild<StockPopoverView*>() : nullptr;
                return view && view->state().content() == StockPopoverState::Content::rows;
            },
            5000))
            << "no popover with the warehouse lines";
        QTest::qWait(50); // placed again for its lines
        ASSERT_FALSE(recorder.geometries.isEmpty());
        for (const QRect& geometry : std::as_const(recorder.geometries)) {
            EXPECT_FALSE(geometry.intersects(cell))
                << "the popover at " << geometry.x() << "," << geometry.y() << " " << geometry.width() << "x"
                << geometry.height() << " covers its cell at " << cell.top() << "-" << cell.bottom();
        }
        EXPECT_LT(popover()->geometry().bottom(), cell.top());
        EXPECT_TRUE(available.contains(popover()->geometry()));
        EXPECT_GE(popover()->height(), popover()->content()->sizeHint().height());
        leaveList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover() == nullptr; }, 1000));
    }
    qApp->removeEventFilter(&recorder);
}

// A content size saved in the preferences, whose overlay disables everything beneath it, leaves the
// result list in its own colours once the overlay is gone: rows, group headers and stock figures.
TEST_F(SignedInContentTest, ListKeepsItsColoursAfterAContentSizeSave) {
    signIn(true);
    build();
    search(QStringLiteral("iphone 15 128"));
    const QPalette enabled = list().palette();
    ASSERT_TRUE(list().isEnabled());
    const QColor primary = Colors::color(Colors::Name::primary, enabled);
    const QColor secondary = Colors::color(Colors::Name::secondary, enabled);
    const QColor accent = Colors::color(Colors::Name::accent, enabled);
    ASSERT_EQ(list().rowStyle().primary, primary);

    m_context.notifications().post(NotificationNames::showPreferences);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_content->preferencesOverlay() != nullptr; }, 2000));
    auto* preferences = qobject_cast<PreferencesView*>(m_content->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    const qreal before = m_settings->contentScale();
    QAbstractButton* other = preferences->contentSizeButton(0)->isChecked()
                                 ? preferences->contentSizeButton(2)
                                 : preferences->contentSizeButton(0);
    other->click();
    preferences->saveButton()->click();
    ASSERT_NE(m_settings->contentScale(), before);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_content->preferencesOverlay() == nullptr && list().isEnabled(); }, 2000));
    QTest::qWait(MainContentView::fadeMilliseconds + 50);

    // Drawn anew at the new size, and through another search.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const ProductRowView::Style& style = list().rowStyle();
        EXPECT_DOUBLE_EQ(style.scale, m_settings->contentScale());
        EXPECT_EQ(style.primary, primary);
        EXPECT_EQ(style.secondary, secondary);
        EXPECT_EQ(Colors::color(Colors::Name::accent, style.palette), accent);   // group headers
        EXPECT_EQ(Colors::color(Colors::Name::primary, style.palette), primary); // stock figures
        search(QStringLiteral("iphone 15"));
    }
}

// The panel as the program assembles it, for what an overlay leaves behind on the search screen.
class PanelOverlayTest : public ::testing::Test, protected test::SignedInPanelFixture {
protected:
    void SetUp() override {
        launchSignedIn();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
        }
    }

    // The colour of every text of the footer (the status line's and any other label's), as drawn in
    // the active and in an inactive panel.
    std::string footerTexts() const {
        QStringList colours;
        for (const QLabel* label : content()->footer()->findChildren<QLabel*>()) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                colours << label->palette().color(group, QPalette::WindowText).name();
            }
        }
        return colours.join(QLatin1Char(' ')).toStdString();
    }
    // The widgets of the search screen that take no input.
    std::string disabledWidgets() const {
        QStringList names;
        for (const QWidget* widget : content()->column()->findChildren<QWidget*>()) {
            if (!widget->isEnabled() && !widget->isWindow()) {
                names << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                             widget->objectName();
            }
        }
        if (!content()->column()->isEnabled()) {
            names << QStringLiteral("the column");
        }
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // What the catalogue store posts when an answer of the backend changes its status.
    void catalogueStatusChanges() {
        m_context.notifications().post(NotificationNames::catalogStatusDidChange);
        QTest::qWait(20);
    }
    void waitForNoOverlay() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !content()->state().isOverlayShown() && content()->column()->isEnabled(); }, 2000));
        QTest::qWait(MainContentView::fadeMilliseconds + 50);
    }
};

// The preferences open, the panel hidden and shown again (a glance at another program), Save;
// then a stock overview and Back; then a content-size Save. The catalogue's status changes while each
// overlay shows. Afterwards the footer's texts have their own colours, and nothing of the search screen
// is left disabled.
TEST_F(PanelOverlayTest, FooterKeepsItsColoursAndTheSearchScreenItsInputAfterOverlays) {
    CatalogStatusView* status = content()->footer()->statusView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->text().isEmpty(); }, 10000)) << "no status line";
    const std::string before = footerTexts();
    ASSERT_EQ(disabledWidgets(), "");

    m_context.notifications().post(NotificationNames::showPreferences);
    auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    m_delegate.hideWindow();
    ASSERT_FALSE(panel()->isVisible());
    catalogueStatusChanges();
    m_delegate.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    catalogueStatusChanges();
    preferences->saveButton()->click();
    ASSERT_NO_FATAL_FAILURE(waitForNoOverlay());
    EXPECT_EQ(footerTexts(), before) << "after the preferences";

    Product product;
    product.name = QStringLiteral("iPhone 15 128GB Black");
    product.mpn = QStringLiteral("MTP03");
    m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
    ASSERT_NE(content()->stockOverlay(), nullptr);
    catalogueStatusChanges();
    QAbstractButton* back = nullptr;
    for (QAbstractButton* button : content()->stockOverlay()->findChildren<QAbstractButton*>()) {
        if (button->text() == QStringLiteral("Back")) {
            back = button;
        }
    }
    ASSERT_NE(back, nullptr);
    back->click();
    ASSERT_NO_FATAL_FAILURE(waitForNoOverlay());
    EXPECT_EQ(footerTexts(), before) << "after the stock overview";

    m_context.notifications().post(NotificationNames::showPreferences);
    preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    QAbstractButton* other = preferences->contentSizeButton(0)->isChecked()
                                 ? preferences->contentSizeButton(2)
                                 : preferences->contentSizeButton(0);
    other->click();
    catalogueStatusChanges();
    preferences->saveButton()->click();
    ASSERT_NO_FATAL_FAILURE(waitForNoOverlay());
    EXPECT_EQ(footerTexts(), before) << "after a content-size Save";
    EXPECT_EQ(disabledWidgets(), "");
    // A control that is off by itself still looks so.
    const QPalette column = content()->column()->palette();
    EXPECT_NE(column.color(QPalette::Disabled, QPalette::WindowText),
              column.color(QPalette::Active, QPalette::WindowText));
}

// Every auth-state change loads a settings object; the replaced ones go once no content holds them,
// while the content keeps a live one for as long as it is installed.
TEST(SettingsLifetimeTest, ReplacedSettingsAreFreedOnceNoContentHoldsThem) {
    Log::setSink([](const QString&) {});
    Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    AppContext context;
    NullClickMonitor monitor;
    test::ManualScheduler scheduler;
    AppDelegate delegate(context, monitor, scheduler);
    AuthManager& auth = context.authManager();
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return delegate.panel() != nullptr && delegate.panel()->content() != nullptr; }, 10000));
    scheduler.advanceBy(500ms);

    QList<QPointer<UserSettings>> loaded{delegate.userSettings()};
    const auto settle = [&] {
        QTest::qWait(30);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!loaded.contains(delegate.userSettings())) {
            loaded << delegate.userSettings();
        }
    };
    const auto alive = [&] {
        return std::count_if(loaded.begin(), loaded.end(),
                             [](const QPointer<UserSettings>& s) { return !s.isNull(); });
    };
    const QString email = QStringLiteral("anna.berg@example.com");
    for (int cycle = 0; cycle < 3; ++cycle) {
        auth.setCurrentUser(AppUser{email, true});
        auth.setIsAuthenticated(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hostsMainContent(); }, 5000));
        settle();
        auto* content = qobject_cast<MainContentView*>(delegate.panel()->content());
        ASSERT_NE(content, nullptr);
        // Each press of the sign-in button and each error changes the state: a reload each time.
        for (int i = 0; i < 4; ++i) {
            auth.setAuthError(QStringLiteral("stale %1").arg(i));
            settle();
        }
        EXPECT_LE(alive(), 2) << "the content's object and the current one";
        EXPECT_LE(delegate.findChildren<UserSettings*>(Qt::FindDirectChildrenOnly).size(), 2);
        // The content still works on its own object.
        context.notifications().post(NotificationNames::showPreferences);
        EXPECT_TRUE(QTest::qWaitFor([&] { return content->preferencesOverlay() != nullptr; }, 2000));
        content->state().dismissPreferences();

        context.notifications().post(NotificationNames::userSignedOut);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.hostsMainContent(); }, 5000));
        settle();
        settle();
        EXPECT_EQ(alive(), 1) << "only the current settings outlive the signed-in content";
        EXPECT_EQ(delegate.findChildren<UserSettings*>(Qt::FindDirectChildrenOnly).size(), 1);
        ASSERT_FALSE(delegate.userSettings()->userId().has_value());
    }
    EXPECT_GT(loaded.size(), 10);
    Log::setSink({});
}

} // namespace
} // namespace tivora
