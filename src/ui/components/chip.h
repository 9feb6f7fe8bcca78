#pragma once
#include <QAbstractButton>

class QButtonGroup;

// Selectable chip: filled red with white bold text when checked, light grey otherwise.
// Put chips in a ChipGroup for radio behaviour (exactly one checked).
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
};

// Radio chips: one exclusive group.
class ChipGroup : public QObject {
    Q_OBJECT
public:
    explicit ChipGroup(QObject* parent = nullptr);
    void addChip(Chip* chip, int id);
    int checkedId() const;
    void setCheckedId(int id);
    QButtonGroup* group() const { return _group; }

Q_SIGNALS:
    void idSelected(int id);

private:
    QButtonGroup* _group;
};
