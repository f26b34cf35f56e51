#pragma once

#include "search/TivoraViewModel.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tivora {

// The search view of the signed-in panel. It owns the screen's model (`TivoraViewModel`), lays out the
// search bar, filter bar and result list that show the model's state, and shows the export's save
// dialog when the model asks for it. Main thread only.
class TivoraView : public QWidget {
    Q_OBJECT

public:
    // Shows the save dialog above `window` and writes the CSV file.
    using Exporter =
        std::function<void(QWidget* window, const QList<Product>&, const QHash<QString, QStringList>&)>;

    // Takes ownership of `model`. Without an exporter the application's CSV export dialog is used.
    explicit TivoraView(TivoraViewModel* model, QWidget* parent = nullptr);
    TivoraView(TivoraViewModel* model, Exporter exporter, QWidget* parent = nullptr);

    TivoraViewModel& model() const { return *m_model; }

private:
    void showExport(const QList<Product>& products, const QHash<QString, QStringList>& tags);

    TivoraViewModel* m_model;
    Exporter m_exporter;
};

} // namespace tivora
