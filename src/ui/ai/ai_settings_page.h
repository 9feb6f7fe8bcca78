/*
 * Declares the "AI 设置" page widget. It is built from six card-building methods, with the model
 * choice, custom models, trigger, play, action and result cards each returned as its own widget.
 * Pointers to their controls are kept as members so that refresh, refreshProgress and
 * rebuildCustomList can update them later. It holds the HomePage and AiProvider it was given, plus
 * a test-run value. Methods for opening, testing and confirming deletion of a custom model each
 * take the AiCustomModel they act on.
 */
#pragma once
#include "ai/ai_screens.h"

#include <QWidget>

class AiProvider;
class BusyButton;
class HomePage;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class Spinner;

// "AI 设置": model choice, the user's own models, trigger mode, play type and a test run.
class AiSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit AiSettingsPage(HomePage* home, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildModelCard();
    QWidget* buildCustomCard();
    QWidget* buildTriggerCard();
    QWidget* buildPlayCard();
    QWidget* buildActionCard();
    QWidget* buildResultCard();
    void refresh();
    void refreshProgress();
    void rebuildCustomList();
    // The optional parameter lets one dialog method serve both the case with a model to edit and
    // the case with none.
    void openModelDialog(const std::optional<AiCustomModel>& editing);
    void testModel(const AiCustomModel& model);
    void confirmDelete(const AiCustomModel& model);

    HomePage* _home;
    AiProvider* _ai;
    AiTestRun _testRun;
    bool _appeared = false;

    QButtonGroup* _modelType;
    QWidget* _freeBox;
    QStackedWidget* _freeStack;
    QComboBox* _freeModels;
    QList<AiFreeModel> _freeShown;
    QLabel* _modelHint;

    QWidget* _customList;
    QVBoxLayout* _customLayout;
    QWidget* _customEmpty;
    QString _customShown; // what the list was built from

    QButtonGroup* _trigger;
    QLabel* _autoNote;
    QWidget* _intervalRow;
    QList<QPushButton*> _intervals;
    QLineEdit* _chasePeriods;
    QLineEdit* _betCount;

    QButtonGroup* _plays;
    QList<QWidget*> _playRows;

    BusyButton* _testButton;

    QWidget* _resultCard;
    QLabel* _resultTitle;
    QPushButton* _copy;
    QLabel* _resultNumbers;
};
