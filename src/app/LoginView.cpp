#include "app/LoginView.h"

#include "ui/ActivityIndicator.h"
#include "ui/Colors.h"
#include "ui/IconTextButton.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tivora {

namespace {

// The action area's ground: a rounded rectangle of 300 x 80 in the control colour at 0.1. A button
// wider than the card overlaps its sides.
constexpr QSize cardSize(300, 80);

class ActionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        QRectF card(QPointF(0, 0), QSizeF(cardSize));
        card.moveCenter(QRectF(rect()).center());
        path.addRoundedRect(card, Metrics::cardRadius, Metrics::cardRadius);
        painter.fillPath(path,
                         Colors::withOpacity(Colors::color(Colors::Name::controlBackground, palette()), 0.1));
    }
};

} // namespace

LoginView::LoginView(AuthManager& authManager, NotificationCenter& notifications, WebAuthPresenter& presenter,
                     QWidget* parent)
    : QWidget(parent)
    , m_model(authManager, presenter, notifications) {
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

    // The action area: a faint card behind either the button or the progress group.
    auto* card = new ActionCard(this);
    card->setFixedSize(cardSize.width() + 2 * 20 + 4, cardSize.height());
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_action = new QStackedWidget(card);
    cardLayout->addWidget(m_action);
    // The button keeps its own height (the text with 14 above and below), centred in the action area,
    // instead of stretching over all of the area's 80.
    auto* buttonPage = new QWidget(m_action);
    auto* buttonLayout = new QVBoxLayout(buttonPage);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    // The symbol in the title-3 size and blue, 12 before the text; 14 above and below, 20 left and
    // right, on the control colour with the card's radius and a faint shadow.
    IconTextButton::Look look;
    look.symbol = QStringLiteral("person.badge.key.fill");
    look.iconSize = Icons::sizeFor(TextStyles::font(TextStyles::Style::title3));
    look.gap = Metrics::wideSpacing;
    look.padding = QMargins(20, 14, 20, 14);
    look.cornerRadius = Metrics::cardRadius;
    look.fill = Colors::Name::controlBackground;
    look.shadow = true;
    look.iconColor = Colors::Name::blue;
    m_button = new IconTextButton(tr("Sign in with your Kelmo address"), look, buttonPage);
    m_button->setObjectName(QStringLiteral("signInButton"));
    m_button->setFont(TextStyles::font(TextStyles::Style::headline, 1.0, QFont::Medium));
    m_button->setMaximumWidth(300 + 2 * 20 + 4); // the label's 300, its padding and the shadow
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // The button is hidden while the sign-in runs and loses the keyboard; it takes it back when it
        // returns (a cancelled sheet), so that the key that began the sign-in can begin it again. A
        // click gives the button the keyboard too, as its focus policy has it.
        m_keyboardOnButton = m_button->hasFocus();
        m_model.signIn();
    });
    buttonLayout->addWidget(m_button, 0, Qt::AlignCenter);
    m_action->addWidget(buttonPage);

    auto* progress = new QWidget(m_action);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setSpacing(10);
    // The circular indicator at 1.2 of its size.
    progressLayout->addWidget(new ActivityIndicator(ActivityIndicator::side(1.2), progress), 0,
                              Qt::AlignHCenter);
    m_progressText = new QLabel(progress);
    m_progressText->setObjectName(QStringLiteral("loginProgressText"));
    m_progressText->setTextFormat(Qt::PlainText);
    m_progressText->setFont(TextStyles::font(TextStyles::Style::caption));
    progressLayout->addWidget(m_progressText, 0, Qt::AlignHCenter);
    m_action->addWidget(progress);
    layout->addWidget(card, 0, Qt::AlignHCenter);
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
    if (m_keyboardOnButton && m_model.isButtonEnabled()) {
        m_keyboardOnButton = false;
        m_button->setFocus(Qt::OtherFocusReason);
    }
}

bool LoginView::buttonHoldsKeyboard() const {
    return m_keyboardOnButton || m_button->hasFocus();
}

void LoginView::giveButtonTheKeyboard() {
    m_keyboardOnButton = true;
    render();
}

void LoginView::updateColours() {
    // The logo for the appearance: "logo_white" on the dark palette, "Logo" on the light one.
    const bool dark = Colors::isDark(palette());
    const QString name =
        dark ? QStringLiteral(":/tivora/icons/logo_white.svg") : QStringLiteral(":/tivora/icons/Logo.svg");
    m_logo->setPixmap(QIcon(name).pixmap(QSize(200, 100), devicePixelRatioF()));

    setTextColor(m_error, Colors::color(Colors::Name::red, palette()));
    setTextColor(m_progressText, Colors::color(Colors::Name::secondary, palette()));
}

} // namespace tivora
