#pragma once

#include "ui/DropdownButton.h"

#include <QFont>

namespace tivora {

// A titled field with an up-down chevron that opens a drop-down menu: the one drop-down look of every
// screen (the filter bar's warehouse, category and subcategory, the saved-search editor's criteria,
// Preferences' warehouse, the service-price pickers). The title is data (a warehouse or category
// name) and is drawn as plain text on one line, elided when the field is narrower than it.
class DropdownField : public DropdownButton {
    Q_OBJECT

public:
    DropdownField(PanelMenu& menu, QString title, Entries entries, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    int chevronSize() const;

    QString m_title;
};

} // namespace tivora
