#pragma once
#include "record/record_page_model.h"

#include <QWidget>

class AppContext;
class ProfitCurve;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class Spinner;

// 我的战绩: the player's finished plans over a date range, as totals, rows by play type and by
// lottery, the runs and days worth knowing, and the profit curve; exported as CSV or picture.
// Everything it shows comes from RecordPageModel.
class RecordPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordPage(AppContext* ctx, QWidget* parent = nullptr);

    RecordPageModel* model() const { return _model; }
    ProfitCurve* curve() const { return _curve; }
    // Write without asking where; false when nothing is shown or the file could not be written.
    bool exportCsvTo(const QString& path) const;
    bool exportImageTo(const QString& path) const;

private:
    void sync();
    void fillTable();
    void exportCsv();
    void exportImage();
    void askPath(const QString& title, const QString& fileName, const QString& filter, const QString& suffix,
                 std::function<bool(const QString&)> write);
    QPushButton* chip(const QString& name, const QString& text, QWidget* parent);

    AppContext* _ctx;
    RecordPageModel* _model;
    QTimer* _refreshSoon;
    QList<QPushButton*> _ranges;
    QDateEdit* _fromEdit;
    QDateEdit* _toEdit;
    QPushButton* _exportCsv;
    QPushButton* _exportImage;
    QLabel* _rangeText;
    QLabel* _runningText;
    Spinner* _loading;
    QLabel* _error;
    QLabel* _empty;
    QWidget* _body;
    QHash<QString, QLabel*> _figures;
    QLabel* _drawdownSpan;
    ProfitCurve* _curve;
    QPushButton* _byPlayType;
    QPushButton* _byLottery;
    QTableWidget* _table;
};
