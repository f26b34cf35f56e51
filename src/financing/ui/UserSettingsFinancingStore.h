#pragma once

#include "financing/FinancingSettingsStore.h"

#include <QPointer>

namespace tivora {

class UserSettings;

// The financing choices of the user's settings object. A settings object that is gone reads as the
// initial choices and takes no writes.
class UserSettingsFinancingStore : public FinancingSettingsStore {
public:
    explicit UserSettingsFinancingStore(UserSettings* settings);

    UserSettings* settings() const { return m_settings; }

    FinancingChoices choices() const override;
    void setChoices(const FinancingChoices& choices) override;
    // UserSettings::save: stores the record and posts "UserSettingsChanged".
    void save() override;

private:
    QPointer<UserSettings> m_settings;
};

} // namespace tivora
