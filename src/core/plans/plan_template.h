#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Preferences;

// How plan texts are worded and which parts they show.
struct PlanTemplate {
    QString id;
    QString name;
    QString signature = QStringLiteral("Orvane");
    QString textInProgress = QStringLiteral("进行中");
    QString textWin = QStringLiteral("中");
    QString textLose = QStringLiteral("挂");
    QString remark;
    bool showPlanOnTop = true;
    bool showProfit = true;
    bool showSuccessRate = true;
    bool showMultiplier = true;
    bool showWinPeriod = true;
    bool showWinPosition = true;
    bool isDefault = false;

    QJsonObject toJson() const;
    // Absent when a present value has the wrong JSON type.
    static std::optional<PlanTemplate> fromJson(const QJsonObject& o);
    static PlanTemplate defaultTemplate();
};

using TemplatePtr = std::shared_ptr<PlanTemplate>;

// The user's templates in the preferences store. Template objects are shared with the plan
// store, so an edit in place shows in the next text built.
class TemplateProvider : public QObject {
    Q_OBJECT
public:
    TemplateProvider(Preferences* prefs, QObject* parent = nullptr);

    const QList<TemplatePtr>& templates() const { return _templates; }
    const QString& currentTemplateId() const { return _currentTemplateId; }
    TemplatePtr currentTemplate() const;
    void selectTemplate(const QString& id);
    void addTemplate(TemplatePtr t);
    // False when no template has that id.
    bool updateTemplate(TemplatePtr t);
    void deleteTemplate(const QString& id);
    static QString generateId(qint64 nowMs);
    // The player's text for the last save when it failed; none after a successful one.
    const std::optional<QString>& saveError() const { return _saveError; }

Q_SIGNALS:
    void changed();
    void saveFailed(const QString& message);

private:
    void initTemplates();
    void saveTemplates();

    Preferences* _prefs;
    QList<TemplatePtr> _templates;
    QString _currentTemplateId = QStringLiteral("default");
    std::optional<QString> _saveError;
};
