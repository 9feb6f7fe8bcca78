#pragma once
#include "plans/plan_entry_model.h"

#include <QWidget>
#include <functional>

class Clock;
class LotteryCatalogue;
class LotteryProvider;
class PlanProvider;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class FlowLayout;

// What a plan entry page needs from the running program.
struct PlanPageDeps {
    LotteryProvider* lottery = nullptr;
    PlanProvider* plans = nullptr;
    const LotteryCatalogue* catalogue = nullptr;
    const Clock* clock = nullptr;
    // Called after a plan was handed to the plan store.
    std::function<void()> published;
};

// The frame every plan entry page shares: its selection area (digit grid, or combinations and a
// number list), the action row, the summary bar, the parameters and the bet table. The model
// holds every value; the widgets only show it.
class PlanEntryPage : public QWidget {
    Q_OBJECT
public:
    PlanEntryPage(PlanEntryModel model, PlanPageDeps deps, QWidget* parent = nullptr);

    const PlanEntryModel& model() const { return _model; }

    // The buttons' actions, callable by tests and shortcuts alike.
    void computeSchedule();
    void submitPlan();
    void copyNumbers();
    void pasteNumbers();
    void clearAll();

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitTableHeight();
    void arrangeDigitGrid(bool oneLine);
    QWidget* buildDigitGrid();
    QWidget* buildComboSelector();
    QWidget* buildActionRow();
    QWidget* buildParameters();
    QWidget* buildTable();
    void refreshSelection();
    void refreshSummary();
    void refreshTable();
    void notify(const QString& text, bool error);

    PlanEntryModel _model;
    PlanPageDeps _deps;
    QList<QList<QPushButton*>> _digitButtons;
    struct PositionRow {
        QWidget* name;
        QWidget* digits;
        QWidget* quick;
    };
    QList<PositionRow> _digitRows;
    QGridLayout* _digitGrid = nullptr;
    std::optional<bool> _digitGridOneLine;
    bool _digitsWhole = false;
    QList<QAbstractButton*> _comboChips;
    QPlainTextEdit* _numbers = nullptr;
    FlowLayout* _summary = nullptr;
    QWidget* _summaryHost = nullptr;
    QList<QLineEdit*> _modeFields;
    QStackedWidget* _tableStack = nullptr;
    QTableWidget* _table = nullptr;
};

class DingweidanPage : public PlanEntryPage {
    Q_OBJECT
public:
    explicit DingweidanPage(PlanPageDeps deps, QWidget* parent = nullptr);
};

class ErxingZhixuanPage : public PlanEntryPage {
    Q_OBJECT
public:
    explicit ErxingZhixuanPage(PlanPageDeps deps, QWidget* parent = nullptr);
};

class XingZhixuanPage : public PlanEntryPage {
    Q_OBJECT
public:
    XingZhixuanPage(int stars, PlanPageDeps deps, QWidget* parent = nullptr);
};

class ErxingHunxuanPage : public PlanEntryPage {
    Q_OBJECT
public:
    explicit ErxingHunxuanPage(PlanPageDeps deps, QWidget* parent = nullptr);
};

class SanxingHunxuanPage : public PlanEntryPage {
    Q_OBJECT
public:
    explicit SanxingHunxuanPage(PlanPageDeps deps, QWidget* parent = nullptr);
};
