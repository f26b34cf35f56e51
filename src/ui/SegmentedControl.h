#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace tivora {

// A row of mutually exclusive segments in one rounded frame (the Preferences' content size). The
// selected segment is filled with the palette's highlight colour and its title drawn in the highlighted
// text colour, so the choice stands out in the light and the dark palette alike. Titles are plain text.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int count() const;
    // The selected segment, or -1.
    int currentIndex() const;
    // Selects `index` (-1: none) without reporting it as the user's choice.
    void setCurrentIndex(int index);
    // The segment as a checkable button (tests click it like a user).
    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    // The user picked segment `index`.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_group;
};

} // namespace tivora
