#pragma once
#include "pool/golden_split.h"

#include "components/tool_dialog.h"

#include <QPointer>

class ChipGroup;
class PoolTextSync;
class QLabel;
class QLineEdit;
class PoolEdit;
class QPushButton;
class QVBoxLayout;

// 大底黄金分割: the pool with its split types on the left, the groups on the right. Side by side
// on windows wider than 900, one scrolling column below that.
class GoldenSplitDialog : public ToolDialog {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 901;

    explicit GoldenSplitDialog(QWidget* parent);

    const GoldenSplit& model() const { return _model; }
    bool isWide() const { return _wide; }

    // A panel under the pool field (the set operations) and the pool it works on.
    void addPoolPanel(QWidget* panel);
    QString currentPool();
    // As a paste does: the groups and the check message go.
    void replacePool(const QString& text);

    void pasteInput();
    void clearInput();
    void copyInput();
    void runSplit();
    void checkNumbers();
    void copyGroup(int index);
    void viewGroup(int index);
    void copyAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLeft();
    QWidget* buildRight();
    void arrange();
    void placePanels(bool wide);
    void refreshCount();
    void refreshCheck();
    void refreshGroups();
    void notice(const QString& text);

    GoldenSplit _model;
    bool _wide = true;
    bool _placed = false;
    QWidget* _left;
    QWidget* _right;
    QPointer<QWidget> _body;
    QVBoxLayout* _root;
    QLabel* _count = nullptr;
    QLineEdit* _check = nullptr;
    QLabel* _checkStrip = nullptr;
    PoolEdit* _pool = nullptr;
    PoolTextSync* _poolSync = nullptr;
    ChipGroup* _types = nullptr;
    QWidget* _poolPanel = nullptr;
    QPushButton* _copyAllButton = nullptr;
    QWidget* _groupsHost = nullptr;
    QVBoxLayout* _groupsLayout = nullptr;
};
