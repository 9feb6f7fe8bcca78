#pragma once
#include "lottery/lottery_meta.h"

#include "components/tool_dialog.h"

#include <utility>

class QVBoxLayout;
class QWidget;

// Choose a lottery from the catalogue, grouped by category.
class LotteryPickerDialog : public ToolDialog {
    Q_OBJECT
public:
    using Groups = QList<std::pair<QString, QList<LotteryMeta>>>;
    LotteryPickerDialog(Groups groups, QString currentName, QWidget* parent = nullptr);

    QString chosenName() const { return _chosen; }
    QString selectedCategory() const { return _selectedCategory; }
    void selectCategory(const QString& category);
    // The catalogue arrived while the dialog is open.
    void setGroups(Groups groups);
    // Without a catalogue the lists give way to "加载失败" and 重试 (failed) or a loading line.
    void setLoadFailed(bool failed);

Q_SIGNALS:
    void retryRequested();

public:

    static QString intervalLabel(int seconds);
    // The dialog size for a window of the given size.
    static constexpr int kLargestWidth = 720;
    static constexpr int kLargestHeight = 560;

private:
    void selectInitialCategory();
    void rebuildCategories();
    void rebuildKinds();

    Groups _groups;
    QString _current;
    QString _selectedCategory;
    QString _chosen;
    QVBoxLayout* _categoryList;
    QVBoxLayout* _kindList;
    QWidget* _status;
    class QLabel* _statusText;
    class QPushButton* _retry;
};
