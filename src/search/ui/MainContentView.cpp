#include "search/ui/MainContentView.h"

#include "details/ui/StockOverviewView.h"
#include "platform/UserDefaults.h"
#include "search/ui/FooterView.h"
#include "search/ui/OverlayVeil.h"
#include "settings/UserSettings.h"
#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tivora {

namespace {

// Until the application hands in its preferences screen: an empty screen that can be closed.
QWidget* placeholderPreferences(std::function<void()> dismiss, QWidget* parent) {
    auto* screen = new QWidget(parent);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(15, 16, 15, 16);
    auto* back = new QToolButton(screen);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setText(QCoreApplication::translate("StockOverviewView", "Back", "Back button"));
    back->setIcon(Icons::icon(QStringLiteral("chevron.left"),
                              Colors::color(Colors::Name::accent, screen->palette()), 14));
    QObject::connect(back, &QToolButton::clicked, screen, [dismiss = std::move(dismiss)] { dismiss(); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addStretch(1);
    return screen;
}

} // namespace

MainContentView::MainContentView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_state(m_deps.host, *m_deps.notifications, *m_deps.defaults, this) {
    Q_ASSERT(m_deps.settings && m_deps.notifications && m_deps.defaults && m_deps.makeSearchView);
    setMinimumSize(minimumSizeHint());

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_searchView = m_deps.makeSearchView(m_column);
    column->addWidget(m_searchView, 1);
    auto* divider = new QFrame(m_column);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, Colors::color(Colors::Name::separator, dividerPalette));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    FooterView::Options footerOptions;
    footerOptions.showExport = true; // the search tab exports
    footerOptions.statusSource = m_deps.statusSource;
    footerOptions.statusClock = m_deps.statusClock;
    footerOptions.panelMenu = m_deps.panelMenu;
    m_footer = new FooterView(*m_deps.defaults, *m_deps.notifications, footerOptions, m_column);
    column->addWidget(m_footer);
    connect(m_footer, &FooterView::exportRequested, &m_state, &MainContentState::exportProducts);
    connect(m_footer, &FooterView::aboutRequested, &m_state, &MainContentState::showAbout);
    connect(m_footer, &FooterView::checkForUpdatesRequested, &m_state, &MainContentState::checkForUpdates);
    connect(m_footer, &FooterView::preferencesRequested, &m_state,
            &MainContentState::openPreferencesFromMenu);
    connect(m_footer, &FooterView::quitRequested, &m_state, &MainContentState::quit);

    m_veil = new OverlayVeil(this);
    m_veil->hide();
    m_dimAnimation = new QVariantAnimation(this);
    m_dimAnimation->setDuration(fadeMilliseconds);
    m_dimAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_dimAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyDim(value.toReal()); });

    connect(&m_state, &MainContentState::changed, this, &MainContentView::syncOverlays);
    connect(&m_state, &MainContentState::focusResignRequested, this, &MainContentView::resignFocus);
}

MainContentView::~MainContentView() {
    m_state.handleDisappear();
}

QSize MainContentView::minimumSizeHint() const {
    // As low as the panel's least height: the result list gives up its height first, so the footer
    // stays in view on a small screen. On a screen shorter still the panel scrolls the whole content.
    return {500, 550};
}

void MainContentView::syncOverlays() {
    if (m_state.showPreferences() && !m_preferences) {
        auto dismiss = [this] {
            m_state.dismissPreferences();
        };
        QWidget* content = m_deps.makePreferences
                               ? m_deps.makePreferences(*m_deps.settings, m_deps.authManager, dismiss, this)
                               : placeholderPreferences(dismiss, this);
        m_preferences = makeOverlay(content);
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
        m_stockOverviewCode = product->mpn;
        fadeIn(m_stockOverview);
        m_state.overlayAppeared();
    }
    setVeilTarget(m_state.isOverlayShown());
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
    m_column->setEnabled(!dimmed);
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

void MainContentView::applyDim(qreal dim) {
    m_veil->setDim(dim);
    if (dim > 0) {
        if (!m_blur) {
            m_blur = new QGraphicsBlurEffect(m_column);
            m_column->setGraphicsEffect(m_blur);
        }
        m_blur->setBlurRadius(dim * 1.0);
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
