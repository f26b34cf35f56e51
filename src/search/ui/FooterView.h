#pragma once

#include "models/PanelMenuEntry.h"
#include "search/CatalogStatusLine.h"
#include "search/HelpHint.h"
#include "ui/AnchoredPopover.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace tivora {

class CatalogStatusView;
class HelpButton;
class IconTextButton;
class NotificationCenter;
class PanelMenu;
class UserDefaults;

// The bar along the bottom of the signed-in panel: the help button (its popover, and its pulse until
// the help was opened once), the catalogue status line, Export (only when the tab has an export), and
// the gear's drop-down with About, Check for Updates, Preferences... and Quit. The footer only asks:
// its owner answers the signals.
class FooterView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool showExport = true;
        CatalogStatusLine::Source statusSource; // see CatalogStatusLine::storeSource
        CatalogStatusLine::Clock statusClock = [] {
            return QDateTime::currentDateTime();
        };
        HelpHint::Clock helpClock = HelpHint::steadyClock();
        PanelMenu* panelMenu = nullptr; // the panel's drop-down menus; null: a menu of the footer's own
    };

    FooterView(UserDefaults& defaults, NotificationCenter& notifications, Options options,
               QWidget* parent = nullptr);
    ~FooterView() override;

    HelpHint& helpHint() { return m_helpHint; }
    CatalogStatusView* statusView() const { return m_status; }
    IconTextButton* exportButton() const { return m_export; }
    QAbstractButton* gearButton() const { return m_gear; }
    AnchoredPopover* helpPopover() const { return m_helpPopover; }

    // The gear's entries in order: About, Check for Updates, Preferences..., a divider, Quit; none is
    // marked. Each emits its signal once the menu has closed.
    PanelMenuEntries settingsMenuEntries();

Q_SIGNALS:
    void exportRequested();
    void aboutRequested();
    void checkForUpdatesRequested();
    void preferencesRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showHelp();

    HelpHint m_helpHint;
    HelpButton* m_helpButton = nullptr;
    CatalogStatusView* m_status = nullptr;
    IconTextButton* m_export = nullptr;
    std::unique_ptr<PanelMenu> m_ownedMenu;
    QAbstractButton* m_gear = nullptr;
    QPointer<AnchoredPopover> m_helpPopover;
};

} // namespace tivora
