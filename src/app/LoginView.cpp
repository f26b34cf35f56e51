#include "app/LoginView.h"

#include "app/TrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tivora {

namespace {

QFont scaledFont(double factor, bool bold) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

LoginView::LoginView(AuthManager& authManager, NotificationCenter& notifications, QWidget* parent)
    : QWidget(parent)
    , m_presenter(this)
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
    title->setFont(scaledFont(2.0, true));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("loginError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setMaximumWidth(300);
    m_error->setFont(scaledFont(0.85, false));
    m_error->setStyleSheet(QStringLiteral("color: #d62d20;"));
    m_error->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_error, 0, Qt::AlignHCenter);

    m_action = new QStackedWidget(this);
    m_action->setFixedSize(300, 80);
    m_button = new QPushButton(
        QIcon(QStringLiteral(":/tivora/icons/person-badge-key.svg")),
        tr("Sign in with your Kelmo address").replace(QLatin1Char('&'), QStringLiteral("&&")), m_action);
    m_button->setObjectName(QStringLiteral("signInButton"));
    m_button->setIconSize(QSize(22, 22));
    m_button->setMinimumHeight(48);
    QFont buttonFont = scaledFont(1.1, false);
    buttonFont.setWeight(QFont::Medium);
    m_button->setFont(buttonFont);
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] { m_model.signIn(); });
    m_action->addWidget(m_button);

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
    m_progressText->setFont(scaledFont(0.85, false));
    m_progressText->setForegroundRole(QPalette::PlaceholderText);
    progressLayout->addWidget(m_progressText, 0, Qt::AlignHCenter);
    m_action->addWidget(progress);
    layout->addWidget(m_action, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(&m_model, &LoginViewModel::changed, this, &LoginView::render);
    // Any window of ours closing (the sign-in sheet above all) ends the progress display.
    qApp->installEventFilter(this);
    updateLogo();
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
        updateLogo();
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

void LoginView::updateLogo() {
    const QString name = TrayIcon::paletteIsDark() ? QStringLiteral(":/tivora/icons/logo_white.svg")
                                                   : QStringLiteral(":/tivora/icons/Logo.svg");
    m_logo->setPixmap(QIcon(name).pixmap(QSize(200, 100), devicePixelRatioF()));
}

} // namespace tivora
