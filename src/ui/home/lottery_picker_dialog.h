#pragma once
#include "lottery/lottery_meta.h"

#include <QDialog>
#include <utility>

class QVBoxLayout;
class QWidget;

// Choose a lottery from the catalogue, grouped by category.
class LotteryPickerDialog : public QDialog {
    Q_OBJECT
public:
    using Groups = QList<std::pair<QString, QList<LotteryMeta>>>;
    LotteryPickerDialog(Groups groups, QString currentName, QWidget* parent = nullptr);

    QString chosenName() const { return _chosen; }
    QString selectedCategory() const { return _selectedCategory; }
    void selectCategory(const QString& category);

    static QString _intervalLabel(int seconds);
    // The dialog size for a window of the given size.
    static QSize clampedSize(const QSize& window);

private:
    void rebuildCategories();
    void rebuildKinds();

    Groups _groups;
    QString _current;
    QString _selectedCategory;
    QString _chosen;
    QVBoxLayout* _categoryList;
    QVBoxLayout* _kindList;
};
