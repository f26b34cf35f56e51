/*
 * Translates between the separate properties of the settings object and one FinancingChoices
 * value. Reading and writing go through a guarded pointer that turns null when the settings object
 * is deleted, so each method tests it first. setChoices() changes the object in memory; storing
 * the result takes a separate call to save().
 */
#include "financing/ui/UserSettingsFinancingStore.h"

#include "settings/UserSettings.h"

namespace tivora {

UserSettingsFinancingStore::UserSettingsFinancingStore(UserSettings* settings)
    : m_settings(settings) {}

FinancingChoices UserSettingsFinancingStore::choices() const {
    FinancingChoices choices;
    if (!m_settings) {
        return choices;
    }
    choices.userId = m_settings->userId();
    choices.partner = m_settings->selectedFinancingPartner();
    choices.offer = m_settings->selectedFinancingOffer();
    choices.forwardTradeIn = m_settings->forwardTradeIn();
    choices.includeProtexa = m_settings->includeProtexa();
    choices.protexaRebate = m_settings->protexaRebate();
    // Positions 0 to 4 stand for 12, 24, 36, 48 and 60 months; setChoices() must use the same
    // order.
    choices.showPeriod = {m_settings->showFinancing12(), m_settings->showFinancing24(),
                          m_settings->showFinancing36(), m_settings->showFinancing48(),
                          m_settings->showFinancing60()};
    choices.selectionChanged = m_settings->financingSelectionChanged();
    return choices;
}

// Writes back what choices() reads except userId, which is not changed here. The values go in one
// at a time, so a directly connected observer can run between two setters and see the new partner
// beside the old offer.
void UserSettingsFinancingStore::setChoices(const FinancingChoices& choices) {
    if (!m_settings) {
        return;
    }
    // Each setter announces only a value that differs.
    m_settings->setSelectedFinancingPartner(choices.partner);
    m_settings->setSelectedFinancingOffer(choices.offer);
    m_settings->setForwardTradeIn(choices.forwardTradeIn);
    m_settings->setIncludeProtexa(choices.includeProtexa);
    m_settings->setProtexaRebate(choices.protexaRebate);
    m_settings->setShowFinancing12(choices.showPeriod[0]);
    m_settings->setShowFinancing24(choices.showPeriod[1]);
    m_settings->setShowFinancing36(choices.showPeriod[2]);
    m_settings->setShowFinancing48(choices.showPeriod[3]);
    m_settings->setShowFinancing60(choices.showPeriod[4]);
    m_settings->setFinancingSelectionChanged(choices.selectionChanged);
}

void UserSettingsFinancingStore::save() {
    if (m_settings) {
        m_settings->save();
    }
}

} // namespace tivora
