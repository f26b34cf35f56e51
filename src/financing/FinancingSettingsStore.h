#pragma once

#include "financing/FinancingChoices.h"

namespace tivora {

// Where the financing settings popover reads and writes the user's choices: the user's settings object
// in the program, a fake in tests. Main thread only.
class FinancingSettingsStore {
public:
    virtual ~FinancingSettingsStore() = default;

    virtual FinancingChoices choices() const = 0;
    // Writes the choices that differ (the user id is never written); stores nothing yet.
    virtual void setChoices(const FinancingChoices& choices) = 0;
    // Stores the settings and announces that they changed.
    virtual void save() = 0;
};

} // namespace tivora
