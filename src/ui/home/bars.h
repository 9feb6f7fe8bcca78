#pragma once
#include <QWidget>
#include <functional>

class AppContext;
class QLabel;
class LinkLabel;
class QToolButton;

// Opens a registered dialog by its feature id (广告管理, 提醒设置, 提醒记录).
using DialogByName = std::function<void(const QString& featureId)>;

// The account actions (广告管理, 提醒设置, 提醒记录, 系统设置, 修改密码, 退出登录) as buttons of
// `parent`: the user bar shows them, and the narrow layout's drawer, which has no user bar,
// lists them too.
QList<QToolButton*> makeUserActions(AppContext* ctx, std::function<void()> openAiSettings, DialogByName openDialog,
                                    QWidget* parent);
// Shows the actions this user may use.
void showUserActions(AppContext* ctx, const QList<QToolButton*>& buttons);

// The user bar of the desktop and tablet layouts: who is logged in and the account buttons.
class UserBar : public QWidget {
    Q_OBJECT
public:
    UserBar(AppContext* ctx, std::function<void()> openAiSettings, DialogByName openDialog, QWidget* parent = nullptr);
    void refresh();
    QStringList buttonTexts() const;
    // True while the buttons show icons only (with their texts as tooltips) for lack of room.
    bool isCompact() const { return _compact; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();

    AppContext* _ctx;
    QLabel* _userLabel;
    QLabel* _nickLabel;
    QString _userText;
    QString _nickText;
    QList<QToolButton*> _buttons;
    bool _compact = false;
};

// The dark status bar (desktop/tablet: one row; mobile: two rows).
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(AppContext* ctx, bool mobile, QWidget* parent = nullptr);
    void refresh();
    // User counts; below 1 (or unknown) shows "--".
    void setCounts(int total, int online);
    static QString countText(int n);

private:
    AppContext* _ctx;
    bool _mobile;
    QLabel* _issue = nullptr;
    QLabel* _user = nullptr;
    QLabel* _total = nullptr;
    QLabel* _online = nullptr;
    int _totalCount = -1;
    int _onlineCount = -1;
};
