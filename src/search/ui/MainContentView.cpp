#include "search/ui/MainContentView.h"

#include "details/ui/ServicePriceView.h"
#include "details/ui/StockOverviewView.h"
#include "platform/UserDefaults.h"
#include "search/ui/FooterView.h"
#include "search/ui/OverlayVeil.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tivora {

MainContentView::MainContentView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_state(m_deps.host, *m_deps.notifications, *m_deps.defaults, this) {
    Q_ASSERT(m_deps.settings && m_deps.notifications && m_deps.defaults && m_deps.makeSearchView &&
             m_deps.makePreferences);
    setMinimumSize(minimumSizeHint());

    // The column shows one tab's content: the search tab, or the service-price tab while selected.
    m_column = new QWidget(this);
    m_tabs = new QStackedLayout(m_column);
    m_searchTab = new QWidget(m_column);
    auto* column = new QVBoxLayout(m_searchTab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_searchView = m_deps.makeSearchView(m_searchTab);
    column->addWidget(m_searchView, 1);
    column->addWidget(new Divider(m_searchTab));
    m_footer = makeFooter(true, m_searchTab); // the search tab exports
    column->addWidget(m_footer);
    m_tabs->addWidget(m_searchTab);

    m_veil = new OverlayVeil(this);
    m_veil->hide();
    m_dimAnimation = new QVariantAnimation(this);
    m_dimAnimation->setDuration(fadeMilliseconds);
    m_dimAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_dimAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyDim(value.toReal()); });

    connect(&m_state, &MainContentState::changed, this, &MainContentView::syncTab);
    connect(&m_state, &MainContentState::changed, this, &MainContentView::syncOverlays);
    connect(&m_state, &MainContentState::focusResignRequested, this, &MainContentView::resignFocus);
    connect(&m_state, &MainContentState::searchFieldFocusRequested, this, [this] {
        if (auto* search = qobject_cast<TivoraView*>(m_searchView)) {
            search->focusSearchField();
        }
    });
}

MainContentView::~MainContentView() {
    m_state.handleDisappear();
}

QSize MainContentView::minimumSizeHint() const {
    // As low as the panel's least height: the result list gives up its height first, so the footer
    // stays in view on a small screen. On a screen shorter still the panel scrolls the whole content.
    const QSize signedIn(500, 550);
    if (!m_preferences && !m_stockOverview) {
        return signedIn;
    }
    // The column lies hidden under the overlays, which take the panel's height down to their own least.
    QSize least(signedIn.width(), 0);
    for (const QWidget* overlay : {m_preferences.data(), m_stockOverview.data()}) {
        if (overlay != nullptr) {
            least = least.expandedTo(overlay->minimumSizeHint().expandedTo(overlay->minimumSize()));
        }
    }
    return least;
}

void MainContentView::syncMinimumSize() {
    if (minimumSize() != minimumSizeHint()) {
        setMinimumSize(minimumSizeHint());
    }
}

bool MainContentView::event(QEvent* event) {
    // An overlay's least height changed (it is in no layout of ours, so its parent hears of it).
    if (event->type() == QEvent::LayoutRequest) {
        syncMinimumSize();
    }
    return QWidget::event(event);
}

FooterView* MainContentView::makeFooter(bool showExport, QWidget* parent) {
    FooterView::Options options;
    options.showExport = showExport;
    options.statusSource = m_deps.statusSource;
    options.statusClock = m_deps.statusClock;
    options.panelMenu = m_deps.panelMenu;
    auto* footer = new FooterView(*m_deps.defaults, *m_deps.notifications, options, parent);
    connect(footer, &FooterView::exportRequested, &m_state, &MainContentState::exportProducts);
    connect(footer, &FooterView::aboutRequested, &m_state, &MainContentState::showAbout);
    connect(footer, &FooterView::checkForUpdatesRequested, &m_state, &MainContentState::checkForUpdates);
    connect(footer, &FooterView::preferencesRequested, &m_state, &MainContentState::openPreferencesFromMenu);
    connect(footer, &FooterView::quitRequested, &m_state, &MainContentState::quit);
    return footer;
}

void MainContentView::syncTab() {
    const bool servicePricing = m_state.selectedTab() == TabBar::TabItem::servicePricing;
    if (servicePricing && !m_servicePriceTab) {
        // Made anew at each selection, so each selection loads the prices again.
        m_servicePriceTab = new QWidget(m_column);
        auto* column = new QVBoxLayout(m_servicePriceTab);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_servicePrices =
            new ServicePriceView([this] { m_state.dismissServicePricing(); }, m_deps.settings,
                                 m_deps.servicePriceSource, *m_deps.defaults, m_servicePriceTab);
        column->addWidget(m_servicePrices, 1);
        column->addWidget(new Divider(m_servicePriceTab));
        m_servicePriceFooter = makeFooter(false, m_servicePriceTab);
        column->addWidget(m_servicePriceFooter);
        m_tabs->addWidget(m_servicePriceTab);
        m_tabs->setCurrentWidget(m_servicePriceTab);
    } else if (!servicePricing && m_servicePriceTab) {
        m_tabs->setCurrentWidget(m_searchTab);
        m_tabs->removeWidget(m_servicePriceTab);
        m_servicePriceTab->hide();
        m_servicePriceTab->deleteLater();
        m_servicePriceTab = nullptr;
        m_servicePrices = nullptr;
        m_servicePriceFooter = nullptr;
    }
}

void MainContentView::syncOverlays() {
    const QWidget* topBefore = topOverlay();
    if (m_state.showPreferences() && !m_preferences) {
        auto dismiss = [this] {
            m_state.dismissPreferences();
        };
        QWidget* content = m_deps.makePreferences(*m_deps.settings, m_deps.authManager, dismiss, this);
        m_preferences = makeOverlay(content);
        syncMinimumSize(); // before the panel takes the overlays' form
        fadeIn(m_preferences);
        m_state.overlayAppeared();
    } else if (!m_state.showPreferences() && m_preferences) {
        fadeOut(m_preferences);
        m_preferences = nullptr;
    }

    const auto& product = m_state.selectedProductForStockOverview();
    const bool sameProduct = product && m_stockOverview && m_stockOverviewCode == product->mpn;
    if (m_stockOverview && !sameProduct) {
        fadeOut(m_stockOverview);
        m_stockOverview = nullptr;
        m_stockOverviewCode.reset();
    }
    if (product && !m_stockOverview) {
        auto dismiss = [this] {
            m_state.dismissStockOverview();
        };
        const QString tenant = m_deps.settings->defaultTenant();
        QWidget* content =
            new StockOverviewView(*product, tenant, dismiss, m_deps.stockServices, m_deps.serialSource, this);
        m_stockOverview = makeOverlay(content);
        syncMinimumSize();
        m_stockOverviewCode = product->mpn;
        fadeIn(m_stockOverview);
        m_state.overlayAppeared();
    }
    setVeilTarget(m_state.isOverlayShown());
    syncMinimumSize();
    // The overlay on top takes the keyboard as it opens (or is uncovered): its Return and Escape work at
    // once, and no key reaches the content beneath. Opened from the menu or by its shortcut, nothing in
    // the panel would have the focus otherwise.
    if (QWidget* top = topOverlay(); top && top != topBefore) {
        top->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* MainContentView::topOverlay() const {
    if (m_stockOverview) {
        return m_stockOverview;
    }
    return m_preferences;
}

QWidget* MainContentView::makeOverlay(QWidget* content) {
    content->setParent(this);
    content->setGeometry(rect());
    content->raise();
    content->show();
    return content;
}

void MainContentView::fadeIn(QWidget* overlay) {
    auto* effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(0);
    overlay->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", overlay);
    animation->setDuration(fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QPropertyAnimation::finished, overlay, [overlay] {
        // Drawn directly once opaque: an effect renders the whole overlay through a pixmap.
        overlay->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainContentView::fadeOut(QWidget* overlay) {
    // The overlay lives on (and is drawn) until its fade ends, but takes no more input.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setEnabled(false);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlay->graphicsEffect());
    const qreal from = effect ? effect->opacity() : 1.0;
    effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(from);
    overlay->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", overlay);
    animation->setDuration(fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainContentView::setVeilTarget(bool dimmed) {
    const qreal target = dimmed ? 1.0 : 0.0;
    // The veil swallows input at once when an overlay opens, and lets it through at once when the last
    // one closes; only the dimming follows the fade.
    m_veil->setAttribute(Qt::WA_TransparentForMouseEvents, !dimmed);
    // Nor does a key reach it: Tab cannot walk back into the search fields under an overlay.
    setColumnTakesInput(!dimmed);
    if (dimmed) {
        m_veil->setGeometry(rect());
        m_veil->show();
        // Column, veil, then the overlays (fading ones included) in their order; the stock overview
        // lies above the preferences.
        QList<QWidget*> overlays;
        for (QObject* child : children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != m_column && widget != m_veil && !widget->isWindow()) {
                overlays.append(widget);
            }
        }
        m_veil->raise();
        for (QWidget* overlay : overlays) {
            overlay->raise();
        }
        if (m_stockOverview) {
            m_stockOverview->raise();
        }
    }
    if (qFuzzyCompare(m_veil->dim() + 1, target + 1) &&
        m_dimAnimation->state() != QAbstractAnimation::Running) {
        return;
    }
    if (m_dimAnimation->state() == QAbstractAnimation::Running &&
        qFuzzyCompare(m_dimAnimation->endValue().toReal() + 1, target + 1)) {
        return;
    }
    m_dimAnimation->stop();
    m_dimAnimation->setStartValue(m_veil->dim());
    m_dimAnimation->setEndValue(target);
    m_dimAnimation->start();
}

void MainContentView::setColumnTakesInput(bool takesInput) {
    if (m_column->isEnabled() == takesInput) {
        return;
    }
    if (takesInput) {
        m_column->setEnabled(true);
        // Its own palette again: a control that is off by itself greys out, and every widget takes its
        // colours anew from the enabled palette.
        m_column->setPalette(QPalette());
        return;
    }
    // Disabled for input only: the veil and the blur dim the column. A colour its widgets take from
    // their palette while an overlay shows (the status line redrawn for a catalogue answer, the list
    // restyled for a saved content size) would otherwise be the disabled group's grey, and would stay
    // once the overlay has gone.
    QPalette look = m_column->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        look.setBrush(QPalette::Disabled, colorRole, look.brush(QPalette::Active, colorRole));
    }
    m_column->setPalette(look);
    m_column->setEnabled(false);
}

void MainContentView::applyDim(qreal dim) {
    m_veil->setDim(dim);
    if (dim > 0) {
        if (!m_blur) {
            m_blur = new QGraphicsBlurEffect(m_column);
            m_column->setGraphicsEffect(m_blur);
        }
        // The column's blur is a Gaussian of 1 point's deviation. A blur effect's radius is how far it
        // reaches, about three deviations, in device pixels.
        m_blur->setBlurRadius(dim * blurDeviation * 3 * devicePixelRatioF());
    } else {
        m_column->setGraphicsEffect(nullptr); // deletes the effect
        m_blur = nullptr;
        if (!m_state.isOverlayShown()) {
            m_veil->hide();
        }
    }
}

void MainContentView::resignFocus() {
    if (QWidget* active = QApplication::activeWindow()) {
        if (QWidget* focused = active->focusWidget()) {
            focused->clearFocus();
        }
    }
}

void MainContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_column->setGeometry(rect());
    m_veil->setGeometry(rect());
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != m_column && widget != m_veil) {
            if (!widget->isWindow()) {
                widget->setGeometry(rect());
            }
        }
    }
}

void MainContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_appeared && !event->spontaneous()) {
        m_appeared = true;
        m_state.handleAppear();
        m_state.handleColumnAppear();
    }
}

void MainContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Colors::color(Colors::Name::windowBackground, palette()));
}

} // namespace tivora
