#pragma once
#include <QDialog>

class FilterCriteria;
class FilterPresets;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// 方案: save the dialog's current criteria under a name; load, rename or delete saved ones.
// Overwriting and deleting ask for a second press of the same button.
class FilterPresetDialog : public QDialog {
    Q_OBJECT
public:
    FilterPresetDialog(FilterPresets& presets, const FilterCriteria& current, QWidget* parent = nullptr);

    QString selectedName() const;

Q_SIGNALS:
    void loadRequested(const QString& name);

private:
    void save();
    void rename();
    void removeSelected();
    void refreshList(const QString& select = {});
    void refreshButtons();
    void showError(const QString& text);
    void disarm();

    FilterPresets& _presets;
    const FilterCriteria& _current;
    QLineEdit* _name;
    QPushButton* _save;
    QLabel* _error;
    QListWidget* _list;
    QLabel* _empty;
    QPushButton* _load;
    QPushButton* _rename;
    QPushButton* _delete;
    bool _confirmOverwrite = false;
    bool _confirmDelete = false;
};
