#pragma once
#include <QWidget>
#include <functional>

class PlanProvider;
class TemplateProvider;
class TextLineView;
class QLabel;
class QStackedWidget;
class QToolButton;

// The plan text panel beside or below the plan entry pages: the current view's plans as
// shareable text, their realised profit and the actions on the text. It outlives play-type
// switches, so it follows the plan and template stores itself.
class PlanTextPanel : public QWidget {
    Q_OBJECT
public:
    PlanTextPanel(PlanProvider* plans, TemplateProvider* templates, std::function<void()> onEditTemplate,
                  QWidget* parent = nullptr);

private:
    void rebuild();
    void copyText();
    QToolButton* action(const QString& objectName, const QString& icon, const QString& label, bool enabled);

    PlanProvider* _plans;
    TemplateProvider* _templates;
    std::function<void()> _onEditTemplate;
    QString _text;
    QLabel* _templateLabel;
    QLabel* _updatedLabel;
    QStackedWidget* _body;
    QLabel* _hint;
    TextLineView* _textView;
    QWidget* _profitBar;
    QLabel* _profitTotal;
    QLabel* _profitRate;
};
