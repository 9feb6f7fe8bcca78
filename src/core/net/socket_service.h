#pragma once
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <optional>

class SecretStore;
class SocketIoClient;

struct PlannerEmitEvent {
    qint64 plannerId = 0;
    QJsonObject emission; // camelCase emission; anything else reads as {}
    // Absent when a strict field has the wrong type.
    static std::optional<PlannerEmitEvent> fromPayload(const QJsonValue& payload);
};

struct PlannerVerifiedEvent {
    qint64 plannerId = 0;
    qint64 emissionId = 0; // 0: not named
    QString lotteryCode;
    bool isHit = false;
    QString status = QStringLiteral("inProgress");
    int currentPeriodIndex = 1;
    int winAtPeriod = 0;
    QString winCode;
    static std::optional<PlannerVerifiedEvent> fromPayload(const QJsonValue& payload);
};

// A draw the server recorded this moment, for every connected client.
struct LotteryDrawEvent {
    QString lotteryCode;
    QString issue;
    QString code; // "1,2,3,4,5"
    QString openDate; // local time, "yyyy-MM-dd HH:mm:ss"; may be empty
    // Absent unless the lottery, the issue and the digits are all named as text.
    static std::optional<LotteryDrawEvent> fromPayload(const QJsonValue& payload);
};

// The live channel: one Socket.IO connection with the session token, the lottery room of the
// planners on screen, subscription events, and the two planner feeds and the draw feed.
class SocketService : public QObject {
    Q_OBJECT
public:
    SocketService(QUrl origin, SecretStore* secrets, QObject* parent = nullptr);
    ~SocketService() override;

    void connectSocket();   // "connect": needs a stored token; nothing when already connected
    void disconnectSocket(); // "disconnect": closes, forgets the room
    void joinLottery(const QString& code);
    void subscribePlanner(qint64 id);
    void unsubscribePlanner(qint64 id);

    bool isConnected() const { return _isConnected; }
    const std::optional<QString>& currentLotteryCode() const { return _currentLotteryCode; }
    SocketIoClient* client() const { return _socket; }

Q_SIGNALS:
    void onPlannerEmit(const PlannerEmitEvent& e);
    void onPlannerVerified(const PlannerVerifiedEvent& e);
    void onLotteryDraw(const LotteryDrawEvent& e);
    void connectedChanged(bool connected);

private:
    void setConnected(bool c);
    void handleEvent(const QString& name, const QJsonArray& args);

    QUrl _origin;
    SecretStore* _secrets;
    SocketIoClient* _socket = nullptr;
    std::optional<QString> _currentLotteryCode;
    bool _isConnected = false;
    quint64 _connectSerial = 0;
};
