/*
 * Builds the About screen as one centred column and can open it as a window of its own. The
 * constructor makes the labels and the close button, then stacks them in a layout; the static
 * opener hides the panel, creates a view without a parent, places it and shows it. Button and
 * Escape share one closing path, and closing a window made by the opener also deletes the view.
 */
#include "preferences/ui/AboutView.h"

#include "preferences/AppInfo.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/ProminentButton.h"
#include "ui/TextStyles.h"

#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace tivora {

namespace {

// The About window's sizes are fixed points, not scaled with the panel's content size.
constexpr int windowWidth = 400;
constexpr int windowHeight = 500;
// Text sizes are passed on as multiples of this, so 24 becomes 24 / 13, about 1.85. It must stay a
// floating-point value: whole-number division would give 1.
constexpr qreal systemTextSize = 13.0;

} // namespace

AboutView::AboutView(QWidget* parent)
    : QWidget(parent)
    , m_close(new ProminentButton(tr("Close", "Close button"), this)) {
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    const QPalette colors = palette();
    const QColor secondary = Colors::color(Colors::Name::secondary, colors);

    auto* symbol = new QLabel(this);
    symbol->setFixedSize(100, 100);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("rectangle.and.text.magnifyingglass"),
                                    Colors::color(Colors::Name::accent, colors), 100, devicePixelRatioF()));

    auto* name = centredLabel(tr("Tivora"), TextStyles::system(24 / systemTextSize, 1.0, QFont::Bold),
                              Colors::color(Colors::Name::primary, colors), this);
    auto* version = centredLabel(versionLine(), TextStyles::system(14 / systemTextSize), secondary, this);
    auto* description =
        centredLabel(tr("Search for products, check stock availability, and look up service prices.",
                        "About view description"),
                     TextStyles::system(14 / systemTextSize), secondary, this);
    description->setWordWrap(true);
    // The side margins leave 400 - 80 = 320 for the wrapped text.
    description->setContentsMargins(40, 0, 40, 0);
    auto* copyright = centredLabel(copyrightLine(QDate::currentDate().year()),
                                   TextStyles::system(12 / systemTextSize), secondary, this);

    // The large prominent button: the default button, filled with the accent, a little taller than usual.
    m_close->setDefault(true);
    // The size hint is read after the button has its text, so the extra 8 adds to the height the
    // style asks for.
    m_close->setMinimumHeight(m_close->sizeHint().height() + 8);
    m_close->setMinimumWidth(100);
    // Closes the top-level window around the view, which is the view itself when it has no parent.
    connect(m_close, &QPushButton::clicked, this, [this] { window()->close(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Goes through the button's click, so Escape does whatever the button does.
    connect(escape, &QShortcut::activated, m_close, &QPushButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    // This stretch and the equal one at the end share the spare height, which keeps the column in
    // the middle.
    layout->addStretch(1);
    layout->addSpacing(20);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(description);
    layout->addSpacing(10);
    layout->addWidget(copyright);
    layout->addSpacing(10);
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addStretch(1);
}

// `hidePanel` may be empty. Each call makes a new window, and the returned pointer is good only
// until that window closes.
AboutView* AboutView::showInWindow(const std::function<void()>& hidePanel) {
    if (hidePanel) {
        hidePanel();
    }
    auto* view = new AboutView();
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(tr("About Tivora", "About window title"));
    // Set before showing, because changing the flags hides a widget that is already visible.
    view->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
    view->setFixedSize(windowWidth, windowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), view->size());
        // Centres within the area left free by taskbars and docks: with 1920 x 1040 at the origin,
        // the corner lands at (760, 270).
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

QString AboutView::versionLine() {
    // Both values go in with one call, so a "%2" inside the version text would not be taken for a
    // placeholder.
    return tr("Version %1 (%2)", "Version format string").arg(AppInfo::version(), AppInfo::buildNumber());
}

QString AboutView::copyrightLine(int year) {
    return tr("© %1 Kelmo AB", "Copyright format string").arg(year);
}

} // namespace tivora
