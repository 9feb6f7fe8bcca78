#pragma once
#include <QWidget>

class AiProvider;
class BusyButton;
class HomePage;
class PlannerGrid;
class QLabel;
class QStackedWidget;
class Spinner;

// The centre content for "AI 智能出号": the emit card with the generate button, then the
// user's AI planners.
class AiPanel : public QWidget {
    Q_OBJECT
public:
    explicit AiPanel(HomePage* home, QWidget* parent = nullptr);

private:
    void refresh();
    void refreshButton();

    HomePage* _home;
    AiProvider* _ai;
    QLabel* _modelLine;
    QLabel* _errorLine;
    QLabel* _resultLine;
    BusyButton* _generate;
    QStackedWidget* _planners;
    Spinner* _plannersSpinner;
    PlannerGrid* _grid;
    QWidget* _empty;
};
