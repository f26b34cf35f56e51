#include "search/ui/TivoraView.h"

#include "platform/MainQueue.h"
#include "services/ui/ExcelExportDialog.h"

#include <QVBoxLayout>
#include <chrono>

namespace tivora {

TivoraView::TivoraView(TivoraViewModel* model, QWidget* parent)
    : TivoraView(model, &ExcelExportDialog::exportProducts, parent) {}

TivoraView::TivoraView(TivoraViewModel* model, Exporter exporter, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_exporter(std::move(exporter)) {
    Q_ASSERT(m_model);
    m_model->setParent(this);
    // The search bar, the filter bar and the result list go into this column, top to bottom.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(m_model, &TivoraViewModel::exportRequested, this, &TivoraView::showExport);
}

void TivoraView::showExport(const QList<Product>& products, const QHash<QString, QStringList>& tags) {
    // The save dialog must come to the front over other applications' windows.
    if (QWidget* top = window(); top && top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
    if (!m_exporter) {
        return;
    }
    // The dialog opens a moment later, once the raised window has come to the front.
    MainQueue::postAfter(std::chrono::milliseconds(150), this,
                         [this, products, tags] { m_exporter(window(), products, tags); });
}

} // namespace tivora
