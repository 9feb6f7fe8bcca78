#pragma once
#include "pool/dadi_verify_model.h"

#include "components/tool_dialog.h"
#include <QPointer>

class Clock;
class PoolTextSync;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class PoolEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QVBoxLayout;
class VerifyService;
class DrawListModel;

// 出号验证（大底验证）: loads a lottery's draw history and tests a pool against it. The draw list
// sits beside the settings on wide windows and in a tab of its own below 880, where the two
// side by side (about 790 px with the margins) would not fit the dialog.
class DadiVerifyDialog : public ToolDialog {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 880;
    static constexpr int kLargestWidth = 1100;
    static constexpr int kLargestHeight = 720;

    DadiVerifyDialog(VerifyService* service, const Clock* clock, const QList<LotteryMeta>& kinds,
                     const QString& currentLotteryName, QWidget* parent);

    DadiVerifyModel& model() { return *_model; }
    bool isNarrow() const { return _narrow; }

    // A panel under the pool field (the set operations); it moves along when the layout changes.
    void addPoolPanel(QWidget* panel);
    QString currentPool();
    void replacePool(const QString& text);

    void refreshHistory();
    void runVerify();
    void pasteNumbers();

public Q_SLOTS:
    // Closing frees the history cache, the charts' part included.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    void rebuild();
    QWidget* buildLotteryRows(QWidget* parent);
    QWidget* buildFetchRow(QWidget* parent);
    QWidget* buildDrawList(QWidget* parent);
    QWidget* buildSettings(QWidget* parent);
    QWidget* buildResultBox(QWidget* parent);
    void refreshHistoryViews();
    void refreshResult();
    void refreshSettings();
    void refreshCaption();
    void tickSpinner();
    void notice(const QString& text);

    VerifyService* _service;
    QList<LotteryMeta> _kinds;
    DadiVerifyModel* _model;
    DrawListModel* _draws;
    bool _narrow = false;
    bool _built = false;
    QVBoxLayout* _root;
    QPointer<QWidget> _content;
    QTimer* _spinTimer;
    int _spinAngle = 0;

    // Rebuilt with the layout; all state lives in the model.
    QComboBox* _lottery = nullptr;
    QButtonGroup* _fetchModes = nullptr;
    QWidget* _countRow = nullptr;
    QWidget* _dateRow = nullptr;
    QLineEdit* _count = nullptr;
    QDateEdit* _start = nullptr;
    QDateEdit* _end = nullptr;
    QList<QPushButton*> _updateButtons;
    QStackedWidget* _listStack = nullptr;
    QTableView* _table = nullptr;
    QLabel* _listError = nullptr;
    QLabel* _listCount = nullptr;
    QList<QCheckBox*> _positionBoxes;
    QLabel* _positionCount = nullptr;
    QRadioButton* _direct = nullptr;
    QRadioButton* _mix = nullptr;
    QLabel* _modeNote = nullptr;
    QLabel* _resultTitle = nullptr;
    QLabel* _accuracy = nullptr;
    QLabel* _baseline = nullptr;
    QList<QLabel*> _figures;
    QLabel* _caption = nullptr;
    PoolEdit* _numbers = nullptr;
    PoolTextSync* _numbersSync = nullptr;
    QPointer<QWidget> _poolPanel;
    QLabel* _status = nullptr;
};
