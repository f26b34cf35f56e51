#pragma once

#include "financing/FinancingSettingsController.h"
#include "financing/ui/UserSettingsFinancingStore.h"
#include "ui/AnchoredPopover.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tivora {

class UserSettings;

// Where the user chooses how financing is computed and shown: partner and offer, forward trade-in, the
// Protexa plan and the terms shown as columns. It edits the user's settings object directly; every
// change that is saved runs `onSettingsChanged`. The handlers live in FinancingSettingsController; the
// pickers pass on only a choice of the user that changes the value. Each showing loads the partners.
class FinancingSettingsPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 350;
    static constexpr int popoverHeight = 520;

    // `dismiss` is the close button's action (the presenter closes the popover).
    FinancingSettingsPopover(UserSettings* settings, QString tenant, bool protexaProductsAvailable,
                             std::function<void()> onSettingsChanged,
                             FinancingSettingsController::Loaders loaders, const FinancingCache& cache,
                             std::function<void()> dismiss, QWidget* parent = nullptr);

    // Opens a new popover below the filter bar's financing chip; it closes on an outside click or its
    // close button.
    static AnchoredPopover* open(const AnchoredPopover::Anchor& chip, UserSettings* settings,
                                 const QString& tenant, bool protexaProductsAvailable,
                                 std::function<void()> onSettingsChanged,
                                 FinancingSettingsController::Loaders loaders, const FinancingCache& cache);

    FinancingSettingsController& controller() { return m_controller; }
    // The settings object edited from now on (the application adopted a new one).
    void setSettings(UserSettings* settings);

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void refresh();

private:
    void observe(UserSettings* settings);

    UserSettingsFinancingStore m_store;
    FinancingSettingsController m_controller;
    std::function<void()> m_dismiss;

    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_partnerSpinner = nullptr;
    QComboBox* m_partnerPicker = nullptr;
    QWidget* m_offerSpinner = nullptr;
    QComboBox* m_offerPicker = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_tradeInRow = nullptr;
    QCheckBox* m_tradeIn = nullptr;
    QLabel* m_residualBadge = nullptr;
    QCheckBox* m_includeProtexa = nullptr;
    QCheckBox* m_protexaRebate = nullptr;
    std::array<QCheckBox*, FinancingChoices::periodMonths.size()> m_periods{};
};

} // namespace tivora
