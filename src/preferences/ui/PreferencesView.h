#pragma once

#include "models/PanelMenuEntry.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QShortcut;
class QStackedWidget;

namespace tivora {

class AppUpdater;
class AuthManager;
class ConfigurationService;
class DropdownField;
class HotKeyControl;
class LaunchAtLoginModel;
class LoginItemService;
class MiddleElidedLabel;
class PanelMenu;
class PreferencesViewModel;
class RecordingOverlay;
class SegmentedControl;
class SessionSignOut;
class UserSettings;

// The preferences screen, shown by the panel's main content as a layer over its own content. It edits
// the working values of a PreferencesViewModel and writes them into the settings only on Save; every
// way out (Back, Cancel, Escape, Save, a finished sign-out) calls the host's dismiss action.
//
// Its sizes are fixed points: the content size chosen here zooms the result list, not this screen, which
// looks the same at every content size.
class PreferencesView : public QWidget {
    Q_OBJECT

public:
    // What the screen works with; everything must outlive the screen. `hotKey` and `updater` may be null
    // (no hot key in this session; no updater).
    struct Services {
        UserSettings& settings;
        AuthManager& authManager;
        SessionSignOut& signOut;
        ConfigurationService& configuration;
        LoginItemService& loginItems;
        HotKeyControl* hotKey = nullptr;
        AppUpdater* updater = nullptr;
        PanelMenu* panelMenu = nullptr; // the panel's drop-down menus; without one the screen has its own
    };

    PreferencesView(const Services& services, std::function<void()> dismissAction, QWidget* parent = nullptr);
    ~PreferencesView() override;

    PreferencesViewModel& viewModel() const { return *m_viewModel; }

    // "Version 1.0.0 (1)" for the footer.
    static QString versionText();

    // The controls, for tests and the gallery.
    DropdownField* warehousePicker() const { return m_warehousePicker; }
    // The warehouse picker's entries as a click builds them: "All Warehouses", a divider, then the
    // warehouses by name in plain text order.
    PanelMenuEntries warehouseEntries() const;
    QLabel* warehouseError() const { return m_warehouseError; }
    QStackedWidget* warehouseControl() const { return m_warehouseControl; }
    QCheckBox* vatSwitch() const { return m_vatSwitch; }
    // The account line as set, and as drawn (shortened in the middle when it does not fit).
    QString emailText() const;
    QString shownEmailText() const;
    QPushButton* signOutButton() const { return m_signOut; }
    QAbstractButton* contentSizeButton(int index) const;
    QLabel* shortcutLabel() const { return m_shortcut; }
    QLabel* shortcutError() const { return m_shortcutError; }
    QPushButton* recordButton() const { return m_record; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* checkForUpdatesButton() const { return m_checkForUpdates; }
    RecordingOverlay* recordingOverlay() const { return m_overlay; }
    // The open reset confirmation, or null.
    QMessageBox* resetConfirmation() const { return m_confirmation; }

    // The signed-in session has ended: an open confirmation closes as its Cancel would.
    void endSession();

private:
    QWidget* makeHeader();
    QWidget* makeSections(const Services& services);
    QWidget* makeFooter();
    void confirmReset();
    void save();
    void refresh();
    void refreshWarehouses();

    std::unique_ptr<PreferencesViewModel> m_viewModel;
    std::unique_ptr<LaunchAtLoginModel> m_launchAtLogin;
    std::unique_ptr<PanelMenu> m_ownedMenu;
    std::function<void()> m_dismissAction;
    AppUpdater* m_updater;

    DropdownField* m_warehousePicker = nullptr;
    QLabel* m_warehouseError = nullptr;
    QStackedWidget* m_warehouseControl = nullptr;
    QCheckBox* m_vatSwitch = nullptr;
    MiddleElidedLabel* m_email = nullptr;
    QPushButton* m_signOut = nullptr;
    SegmentedControl* m_contentSizes = nullptr;
    QLabel* m_shortcut = nullptr;
    QLabel* m_shortcutError = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_checkForUpdates = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_back = nullptr;
    QWidget* m_firstSection = nullptr;
    QLabel* m_signOutError = nullptr;
    QShortcut* m_returnKey = nullptr;
    QShortcut* m_escapeKey = nullptr;
    RecordingOverlay* m_overlay = nullptr;
    QPointer<QMessageBox> m_confirmation;
    // The warehouses the picker lists, to rebuild it only when they change.
};

} // namespace tivora
