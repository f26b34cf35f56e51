#pragma once

#include "details/ServicePriceState.h"

#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tivora {

class DropdownField;
class PanelMenu;

// The price list of repair services: category chips, the model menu, the VAT switch and the repairs of
// the chosen model with their prices. The main content view shows it as its service-pricing tab. The
// logic lives in ServicePriceState; each showing starts a load.
class ServicePriceView : public QWidget {
    Q_OBJECT

public:
    // `settings` gives the tenant; `defaults` remembers the VAT switch.
    ServicePriceView(std::function<void()> dismissAction, const UserSettings* settings,
                     ServicePriceState::Source source, UserDefaults& defaults, QWidget* parent = nullptr);
    ~ServicePriceView() override;

    ServicePriceState& state() { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildChips();
    void rebuildRows();

    ServicePriceState m_state;
    std::function<void()> m_dismissAction; // held for the host; this screen never calls it

    QScrollArea* m_chipScroll = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QPushButton* m_vatButton = nullptr;
    // The screen's own drop-down menu (the model menu).
    std::unique_ptr<PanelMenu> m_menu;
    DropdownField* m_modelPicker = nullptr;
    QLabel* m_modelPlaceholder = nullptr;
    QLabel* m_vatNote = nullptr;
    QWidget* m_loadingLine = nullptr;
    QWidget* m_errorLine = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_emptyLine = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QStringList m_chipCategories;
};

} // namespace tivora
