#include "app/PopoverWindow.h"

#include "app/BackgroundDrag.h"
#include "app/EdgeResize.h"
#include "platform/DesktopCompositor.h"
#include "platform/UserDefaults.h"
#include "ui/FocusedButtonKeys.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace tivora {

namespace {

QString number(double value) {
    return value == std::floor(value) && std::abs(value) < 1e15 ? QString::number(static_cast<qint64>(value))
                                                                : QString::number(value, 'g', 17);
}

} // namespace

PopoverWindow::PopoverWindow(const QSize& contentSize, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_defaults(defaults) {
    setWindowTitle(QStringLiteral("Tivora"));
    setObjectName(QStringLiteral("PopoverWindow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The content scrolls when the screen is shorter than the least height it lays out in; otherwise
    // the scroll area is only a transparent frame around it.
    m_scroll = new QScrollArea(this);
    // A frame, not a control: it never takes the keyboard, so the window's first control gets it when
    // the panel shows, and a click on an empty spot leaves it where it was.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_holder = new QWidget(m_scroll);
    m_holder->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_holder);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_scroll->setWidget(m_holder);
    outer->addWidget(m_scroll);
    m_grip = new QSizeGrip(this);
    // Outside a layout a child keeps the default 100 x 30 geometry, which would lie over the footer's
    // gear and Export button and take their clicks.
    m_grip->resize(m_grip->sizeHint());
    m_grip->raise();
    resize(contentSize);
    // The panel has no title bar: it is moved by any spot of its background, and resized by its edges.
    new BackgroundDrag(this);
    // Return and Enter press the button that has the keyboard, on every screen the panel shows.
    new FocusedButtonKeys(this);
    auto* edges = new EdgeResize(this, m_grip);
    connect(edges, &EdgeResize::finished, this, [this] {
        saveSize();
        Q_EMIT userResized();
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PopoverWindow::followFocusWindow);
    // Right presses and menus anywhere in the panel are seen before the widget under them handles them.
    qApp->installEventFilter(this);
}

PopoverWindow::~PopoverWindow() = default;

void PopoverWindow::setupAppearance() {
    m_translucent = QGuiApplication::platformName() == QLatin1String("xcb") && DesktopCompositor::isRunning();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setAutoFillBackground(false);
    updateMask();
    update();
}

void PopoverWindow::setContent(QWidget* content) {
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content != nullptr) {
        m_layout->addWidget(content);
        content->show();
    }
    m_grip->raise();
}

void PopoverWindow::setShowingMainContent(bool showing) {
    m_showingMainContent = showing;
    m_overlayForm = !showing;
    if (!showing) {
        takeUserSize();
        m_form = overlayForm();
        applyForm();
        return;
    }
    m_form = PanelForm::userSized((m_savedSize ? *m_savedSize : defaultMainSize).expandedTo(mainMinimumSize),
                                  mainMinimumSize);
    m_fitted.reset();
    applyForm();
}

void PopoverWindow::setFixedForm(const QSize& size) {
    takeUserSize();
    m_overlayForm = false;
    m_form = PanelForm::fixed(size);
    applyForm();
}

PanelForm PopoverWindow::overlayForm() const {
    // As a layout takes it: the content's minimum height where one is set, else its hint.
    const int least = !m_content                              ? overlaySize.height()
                      : m_content->minimumSize().height() > 0 ? m_content->minimumSize().height()
                                                              : m_content->minimumSizeHint().height();
    return PanelForm::fixed(overlaySize,
                            QSize(overlaySize.width(), std::clamp(least, 1, overlaySize.height())));
}

void PopoverWindow::fitInto(const QSize& room) {
    takeUserSize();
    m_room = room;
    applyForm();
}

bool PopoverWindow::contentScrolls() const {
    return m_holder->minimumSizeHint().height() > m_scroll->viewport()->height() ||
           m_holder->minimumSize().height() > m_scroll->viewport()->height();
}

void PopoverWindow::takeUserSize() {
    if (m_form.resizable && m_fitted && size() != *m_fitted) {
        m_form.size = size();
    }
}

void PopoverWindow::applyForm() {
    const QSize room = m_room.value_or(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const PanelForm::Fit fit = m_form.fitInto(room, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Limits first: a resize is clamped to the limits in force.
    setMinimumSize(fit.windowMinimum);
    setMaximumSize(fit.windowMaximum);
    m_holder->setMinimumSize(fit.content);
    resize(fit.window);
    m_fitted = fit.window;
    m_grip->setVisible(m_form.resizable);
    m_grip->raise();
}

void PopoverWindow::saveSize() {
    if (!m_showingMainContent || !m_form.resizable) {
        return;
    }
    takeUserSize();
    m_savedSize = m_form.size;
    m_defaults.setValue(sizeKey, formatSize(m_form.size));
}

void PopoverWindow::loadSavedSize() {
    const QString text = m_defaults.string(sizeKey);
    const std::optional<QSizeF> parsed = text.isEmpty() ? std::nullopt : parseSize(text);
    if (!parsed) {
        m_savedSize.reset();
        return;
    }
    const auto clampDimension = [](double value, int low) {
        const double limited = std::min(value, static_cast<double>(QWIDGETSIZE_MAX));
        return static_cast<int>(std::lround(std::max(limited, static_cast<double>(low))));
    };
    m_savedSize = QSize(clampDimension(parsed->width(), mainMinimumSize.width()),
                        clampDimension(parsed->height(), mainMinimumSize.height()));
}

QString PopoverWindow::formatSize(const QSize& size) {
    return QStringLiteral("{%1, %2}").arg(number(size.width()), number(size.height()));
}

std::optional<QSizeF> PopoverWindow::parseSize(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool widthOk = false;
    bool heightOk = false;
    const double width = match.captured(1).toDouble(&widthOk);
    const double height = match.captured(2).toDouble(&heightOk);
    if (!widthOk || !heightOk || !std::isfinite(width) || !std::isfinite(height)) {
        return std::nullopt;
    }
    return QSizeF(width, height);
}

void PopoverWindow::closeEvent(QCloseEvent* event) {
    // The panel lives as long as the program; a close from the window manager only hides it.
    event->ignore();
    Q_EMIT closeRequested();
}

void PopoverWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        saveSize();
    }
}

void PopoverWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_settling = true;
}

void PopoverWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The program's own moves (the place under the icon, a drag, an edge) and, once the window manager
    // has taken the shown panel on, the window system's reports.
    if (!event->spontaneous() || !m_settling) {
        m_place = pos();
    }
}

void PopoverWindow::settle() {
    // Workaround: a window manager takes a newly mapped window on in a frame of its own, made at the
    // screen's top left corner, and moves that frame into place only afterwards. Qt asks where the panel
    // is when it hears of the frame and notes the corner; openbox sends no word of the move that follows
    // (the panel is where it asked to be), so every later resize of the panel (a new content, a form)
    // sends it to the corner. Once the panel is on the screen (its first exposure), Qt is told its real
    // place again.
    m_settling = false;
    QWindow* handle = windowHandle();
    if (m_place && handle != nullptr && handle->position() != *m_place) {
        handle->setFramePosition(*m_place);
    }
}

void PopoverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_grip->move(width() - m_grip->width(), height() - m_grip->height());
    updateMask();
}

void PopoverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Window);
    if (m_translucent) {
        background.setAlphaF(0.95f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(rect(), cornerRadius, cornerRadius);
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_holder && event->type() == QEvent::LayoutRequest && m_overlayForm) {
        // The content's least height changed (an overlay came or went, a name wraps anew).
        if (const PanelForm form = overlayForm(); form.minimum != m_form.minimum) {
            m_form = form;
            applyForm();
        }
    } else if (event->type() == QEvent::Expose && m_settling && watched == windowHandle() && isVisible()) {
        settle();
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->window() == this) {
            activateForContextUse();
        }
    } else if (event->type() == QEvent::Show) {
        // A menu of the panel (a context menu, a drop-down) is a top-level popup whose parent lies in it.
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu != nullptr && menu->parentWidget() != nullptr && menu->parentWidget()->window() == this) {
            activateForContextUse();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverWindow::activateForContextUse() {
    // The panel can be on screen without the keyboard (shown by the hot key while the window manager
    // kept the focus elsewhere). A context menu opened then would act for a program that is not in
    // front, and its keys would go to the other program: take the focus first.
    if (!isVisible() || isActiveWindow()) {
        return;
    }
    raise();
    activateWindow();
}

void PopoverWindow::updateMask() {
    if (m_translucent) {
        clearMask();
        return;
    }
    // Workaround: without a compositor the corners cannot be blended: cut them off.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void PopoverWindow::followFocusWindow(QWindow* focusWindow) {
    QWindow* own = windowHandle();
    if (own == nullptr || focusWindow == own) {
        if (own != nullptr) {
            own->setFlag(Qt::WindowStaysOnTopHint, true);
        }
        return;
    }
    // Another window of ours (About, a dialog) on top of the panel must not be covered by it; when it
    // lets the keyboard go, the panel floats again. The flag is set on the window handle, because
    // changing a visible widget's window flags hides it.
    own->setFlag(Qt::WindowStaysOnTopHint, focusWindow == nullptr || !focusWindow->isVisible());
}

} // namespace tivora
