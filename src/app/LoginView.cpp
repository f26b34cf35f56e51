#include "app/LoginView.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tivora {

LoginView::LoginView(AuthManager& authManager, NotificationCenter& notifications, ClickMonitor* clickMonitor,
                     QWidget* parent)
    : QWidget(parent)
    , m_presenter(this, {}, clickMonitor)
    , m_model(authManager, m_presenter, notifications) {
    setObjectName(QStringLiteral("LoginView"));
    setMinimumSize(minimumContentSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(30);
    layout->addStretch(1);

    m_logo = new QLabel(this);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedSize(200, 100);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);

    auto* title = new QLabel(tr("Tivora"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyles::font(TextStyles::Style::largeTitle, 1.0, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFixedWidth(300);
    m_error->setFont(TextStyles::font(TextStyles::Style::caption));
    m_error->setContentsMargins(8, 8, 8, 8);
    // In a row of its own rather than an aligned slot: only there does the layout give the wrapped
    // text the height it needs.
    auto* errorRow = new QHBoxLayout;
    errorRow->addStretch(1);
    errorRow->addWidget(m_error);
    errorRow->addStretch(1);
    layout->addLayout(errorRow);

    m_action = new QStackedWidget(this);
    m_action->setFixedSize(300, 80);
    // The button keeps its own height (the text with 14 above and below), centred in the action area,
    // instead of stretching over all of the area's 80.
    auto* buttonPage = new QWidget(m_action);
    auto* buttonLayout = new QVBoxLayout(buttonPage);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(
        tr("Sign in with your Kelmo address").replace(QLatin1Char('&'), QStringLiteral("&&")), buttonPage);
    m_button->setObjectName(QStringLiteral("signInButton"));
    m_button->setIconSize(QSize(22, 22));
    m_button->setFont(TextStyles::font(TextStyles::Style::headline, 1.0, QFont::Medium));
    m_button->setFixedHeight(std::max(48, m_button->fontMetrics().height() + 2 * 14));
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] { m_model.signIn(); });
    buttonLayout->addWidget(m_button, 0, Qt::AlignVCenter);
    m_action->addWidget(buttonPage);

    auto* progress = new QWidget(m_action);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setSpacing(10);
    auto* bar = new QProgressBar(progress);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    progressLayout->addWidget(bar, 0, Qt::AlignHCenter);
    m_progressText = new QLabel(progress);
    m_progressText->setObjectName(QStringLiteral("loginProgressText"));
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setFont(TextStyles::font(TextStyles::Style::caption));
    progressLayout->addWidget(m_progressText, 0, Qt::AlignHCenter);
    m_action->addWidget(progress);
    layout->addWidget(m_action, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(&m_model, &LoginViewModel::changed, this, &LoginView::render);
    // Any window of ours closing (the sign-in sheet above all) ends the progress display.
    qApp->installEventFilter(this);
    updateColours();
    render();
}

LoginView::~LoginView() {
    qApp->removeEventFilter(this);
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        m_model.appeared();
    }
}

bool LoginView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != window() && widget->windowType() != Qt::ToolTip &&
            widget->windowType() != Qt::Popup) {
            m_model.windowClosed();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoginView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateColours();
    }
}

void LoginView::render() {
    const std::optional<QString> error = m_model.errorMessage();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_button->setEnabled(m_model.isButtonEnabled());
    m_progressText->setText(m_model.progressText());
    m_action->setCurrentIndex(m_model.isButtonEnabled() ? 0 : 1);
}

void LoginView::updateColours() {
    // The logo for the appearance: "logo_white" on the dark palette, "Logo" on the light one.
    const bool dark = Colors::isDark(palette());
    const QString name =
        dark ? QStringLiteral(":/tivora/icons/logo_white.svg") : QStringLiteral(":/tivora/icons/Logo.svg");
    m_logo->setPixmap(QIcon(name).pixmap(QSize(200, 100), devicePixelRatioF()));
    m_button->setIcon(Icons::icon(QStringLiteral("person.badge.key.fill"),
                                  Colors::color(Colors::Name::blue, palette()), 22));

    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, Colors::color(Colors::Name::red, palette()));
    m_error->setPalette(errorPalette);
    QPalette progressPalette = m_progressText->palette();
    progressPalette.setColor(QPalette::WindowText, Colors::color(Colors::Name::secondary, palette()));
    m_progressText->setPalette(progressPalette);
}

} // namespace tivora
