#pragma once
#include "calc/calc_table.h"
#include "calc/calc_tables.h"
#include "calc/chase_risk_panel.h"
#include "components/tool_dialog.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class SectionFrame;

// The calculators' shared body inside the tool frame: the form beside or above
// the result area, the result header with 复制表格, the message box and the table. Subclasses
// build the form and bind it to their calculator.
class CalcDialog : public ToolDialog {
    Q_OBJECT
public:
    // The form stands beside the results only when the body is wider than this.
    static constexpr int kSideBySideAbove = 900;
    static constexpr int kStackedResultHeight = 500;
    static constexpr int kCopyNoticeMs = 4000;

    bool sideBySide() const { return _sideBySide; }
    QTableWidget* table() const { return _table; }

    void calculate(); // 立即计算
    void resetForm(); // 重置
    void copyTable(); // 复制表格

    // 中奖风险: its field goes into the form before the buttons, its columns into the table and the
    // copy, its summary above the table.
    void addRisk(ChaseRiskPanel* risk);
    ChaseRiskPanel* risk() const { return _risk; }

protected:
    CalcDialog(const CalcDialogTexts& texts, const QString& iconName, int formWidth, QWidget* parent);

    // Form building, in form order (the tab order follows it).
    QVBoxLayout* addSection(const QString& title);
    QComboBox* addChoice(QVBoxLayout* section, const QString& name, const QString& label, const QStringList& items,
                         const QString& current);
    // The play type and unit cost every calculator starts with.
    void addPlayTypeAndCost(QVBoxLayout* section, QString* playType, QString* unitCost,
                            const std::function<void(const QString&)>& choosePlayType);
    // A labelled field bound to `text`; returns the row so strategies can hide it.
    QWidget* addField(QVBoxLayout* section, const QString& name, const QString& label, const QString& suffix,
                      QString* text);
    QWidget* addTextArea(QVBoxLayout* section, const QString& name, const QString& label, const QString& hint,
                         QString* text);
    QLineEdit* bindLine(QLineEdit* edit, QString* text, const QString& accessibleName);
    void addFocusable(QWidget* w);
    void finishForm(const QString& note = {});

    // The calculator behind the form.
    virtual void runCalculate() = 0;
    virtual void runReset() = 0;
    virtual const QList<CalcRow>& rows() const = 0;
    virtual QStringList rowCells(int row) const = 0;
    virtual QString message() const = 0;
    virtual bool messageIsError() const = 0;
    virtual std::optional<CalcCopy> tableCopy() const = 0;
    virtual bool belowTarget(int row) const;
    // Brings choices that are not plain fields (strategy, tabs, options) in line with the form.
    virtual void syncChoices();

    void refreshForm();
    void showResult();
    void restyleRows();
    void setWaveLook(bool on);

    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildResultArea();
    void applyLayout(bool force = false);

    CalcDialogTexts _texts;
    int _formWidth;
    bool _sideBySide = false;
    bool _waveLook = false;
    QList<std::function<void()>> _refreshers;
    QList<QWidget*> _tabChain;

    QStackedWidget* _body;
    QWidget* _wide;
    QScrollArea* _formScroll;
    QScrollArea* _column;
    QVBoxLayout* _columnLayout;
    QWidget* _form;
    QVBoxLayout* _formLayout;
    QWidget* _result;
    QPushButton* _run = nullptr;
    QPushButton* _copy;
    QLabel* _message;
    QTableWidget* _table;
    QLabel* _empty;
    QSpacerItem* _tail;
    ChaseRiskPanel* _risk = nullptr;
};

// Binds the frame to one calculator; the dialogs add only their own form parts.
template <typename Calc> class BoundCalcDialog : public CalcDialog {
public:
    Calc& calculator() { return _calc; }
    // The chase risk, fed by this calculator's play type and bet count.
    void addRisk() {
        CalcDialog::addRisk(new ChaseRiskPanel(
            [this] { return ChaseRiskInputs{_calc.form().playType, _calc.form().bets}; }, this));
    }

protected:
    BoundCalcDialog(const QString& iconName, int formWidth, QWidget* parent)
        : CalcDialog(Calc::texts(), iconName, formWidth, parent) {}

    QVBoxLayout* addBasics() {
        QVBoxLayout* s = addSection(Calc::texts().basicsTitle);
        addPlayTypeAndCost(s, &_calc.form().playType, &_calc.form().unitCost,
                           [this](const QString& label) { _calc.choosePlayType(label); });
        for (const auto& f : Calc::baseFields())
            addField(s, f.name, f.label, f.suffix, &(_calc.form().*f.text));
        return s;
    }

    void runCalculate() override { _calc.calculate(); }
    void runReset() override { _calc.reset(); }
    const QList<CalcRow>& rows() const override { return _calc.rows(); }
    QStringList rowCells(int row) const override { return _calc.cells(row); }
    QString message() const override { return _calc.message(); }
    bool messageIsError() const override { return _calc.messageIsError(); }
    std::optional<CalcCopy> tableCopy() const override { return _calc.copyTable(); }

    Calc _calc;
};
