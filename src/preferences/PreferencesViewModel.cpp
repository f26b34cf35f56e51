#include "preferences/PreferencesViewModel.h"

#include "backend/AuthManager.h"
#include "backend/SessionSignOut.h"
#include "preferences/HotKeyControl.h"
#include "services/ConfigurationService.h"
#include "settings/UserSettings.h"

#include <QPointer>
#include <algorithm>

namespace tivora {

PreferencesViewModel::PreferencesViewModel(UserSettings& settings, AuthManager& authManager,
                                           SessionSignOut& signOut, ConfigurationService& configuration,
                                           HotKeyControl* hotKey, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_authManager(authManager)
    , m_signOut(signOut)
    , m_configuration(configuration)
    , m_hotKey(hotKey)
    , m_selectedTenant(settings.defaultTenant())
    , m_selectedWarehouseId(settings.defaultWarehouseId())
    , m_selectedWarehouseName(settings.defaultWarehouseName())
    , m_showPriceWithVAT(settings.showPriceWithVAT())
    , m_contentScale(settings.contentScale())
    , m_globalShortcut(settings.globalShortcut()) {
    // A hot key that could not be grabbed (at launch, by another program) shows in the shortcut row.
    if (m_hotKey) {
        m_shortcutError = m_hotKey->problem(m_globalShortcut);
    }
    loadWarehouses();
}

PreferencesViewModel::~PreferencesViewModel() {
    // A screen closed while recording must not leave the hot key released.
    if (m_isRecording && m_hotKey) {
        m_hotKey->setSuspended(false);
    }
}

void PreferencesViewModel::setShowPriceWithVAT(bool value) {
    if (m_showPriceWithVAT != value) {
        m_showPriceWithVAT = value;
        Q_EMIT changed();
    }
}

void PreferencesViewModel::setContentScale(double value) {
    if (m_contentScale != value) {
        m_contentScale = value;
        Q_EMIT changed();
    }
}

void PreferencesViewModel::selectWarehouse(const QString& id) {
    m_selectedWarehouseId = id;
    const auto found = std::find_if(m_warehouses.begin(), m_warehouses.end(),
                                    [&id](const Warehouse& warehouse) { return warehouse._id == id; });
    if (found != m_warehouses.end()) {
        m_selectedWarehouseName = found->name;
    } else if (id.isEmpty()) {
        m_selectedWarehouseName.clear();
    }
    Q_EMIT changed();
}

void PreferencesViewModel::loadWarehouses() {
    const std::uint64_t load = ++m_latestLoad;
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    // The answer comes on the main thread, and not at all when the screen has closed by then.
    m_configuration.warehouses(
        m_selectedTenant, this,
        [this, load](Expected<std::vector<Warehouse>, CatalogStore::StoreError> result) {
            if (result) {
                handleWarehouses(load, &*result, {});
            } else {
                handleWarehouses(load, nullptr, CatalogStore::description(result.error()));
            }
        });
}

void PreferencesViewModel::handleWarehouses(std::uint64_t load, const std::vector<Warehouse>* list,
                                            const QString& error) {
    // A reset during a load starts another; the earlier answer is stale then.
    if (load != m_latestLoad) {
        return;
    }
    m_isLoading = false;
    if (!list) {
        m_errorMessage = tr("Failed to load warehouses: ", "Warehouse loading error") + error;
        m_warehouses.clear();
        Q_EMIT changed();
        return;
    }
    m_warehouses = *list;
    // A saved choice of all warehouses stays; only a warehouse the catalogue no longer has is replaced.
    if (!m_selectedWarehouseId.isEmpty()) {
        const auto found =
            std::find_if(m_warehouses.begin(), m_warehouses.end(), [this](const Warehouse& warehouse) {
                return warehouse._id == m_selectedWarehouseId;
            });
        if (found == m_warehouses.end()) {
            m_selectedWarehouseId = m_warehouses.empty() ? QString() : m_warehouses.front()._id;
            m_selectedWarehouseName = m_warehouses.empty() ? QString() : m_warehouses.front().name;
        } else {
            m_selectedWarehouseName = found->name;
        }
    }
    Q_EMIT changed();
}

void PreferencesViewModel::setRecording(bool recording) {
    if (m_isRecording == recording) {
        return;
    }
    m_isRecording = recording;
    if (m_hotKey) {
        m_hotKey->setSuspended(recording);
    }
    Q_EMIT changed();
}

void PreferencesViewModel::recordShortcut(const QString& shortcut) {
    m_globalShortcut = shortcut;
    m_shortcutError.reset();
    setRecording(false);
    Q_EMIT changed();
}

bool PreferencesViewModel::saveSettings() {
    if (m_hotKey && m_globalShortcut != m_settings.globalShortcut()) {
        m_shortcutError = m_hotKey->activate(m_globalShortcut);
        if (m_shortcutError) {
            Q_EMIT changed();
            return false;
        }
    }
    m_settings.setDefaultTenant(m_selectedTenant);
    m_settings.setDefaultWarehouseId(m_selectedWarehouseId);
    m_settings.setDefaultWarehouseName(m_selectedWarehouseName);
    m_settings.setShowPriceWithVAT(m_showPriceWithVAT);
    m_settings.setContentScale(m_contentScale);
    m_settings.setGlobalShortcut(m_globalShortcut);
    m_settings.save();
    return true;
}

void PreferencesViewModel::resetToDefaults() {
    const auto defaults = UserSettings::makeResetDefaults();
    m_selectedTenant = defaults->defaultTenant();
    // The id and the name go together: a name without an id would narrow every search to nothing.
    m_selectedWarehouseId.clear();
    m_selectedWarehouseName.clear();
    m_showPriceWithVAT = defaults->showPriceWithVAT();
    m_contentScale = 1.0;
    m_globalShortcut = defaults->globalShortcut();
    m_shortcutError.reset();
    Q_EMIT changed();
    loadWarehouses();
}

void PreferencesViewModel::signOut() {
    if (m_isSigningOut) {
        return;
    }
    m_isSigningOut = true;
    m_signOutError.reset();
    Q_EMIT changed();

    // Not bound to this object: the screen may close before the sign-out ends.
    QPointer<PreferencesViewModel> self(this);
    m_signOut.signOut([self] {
        if (self) {
            self->m_isSigningOut = false;
            Q_EMIT self->changed();
            Q_EMIT self->signOutFinished();
        }
    });
}

} // namespace tivora
