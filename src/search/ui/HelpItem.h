#pragma once

#include <QWidget>

namespace tivora {

// One line of the help popover: a blue symbol in a 24 wide column (skipped by screen readers) and a
// text that wraps to as many lines as it needs.
class HelpItem : public QWidget {
    Q_OBJECT

public:
    HelpItem(const QString& icon, const QString& text, QWidget* parent = nullptr);
};

} // namespace tivora
