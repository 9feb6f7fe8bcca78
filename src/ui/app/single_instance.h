#pragma once
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// One client per user session: two would compete for the same preferences and live channel.
// The first start listens on a local socket private to the user; a later start asks it to
// show itself and quits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    // In the session's runtime folder, which belongs to the user alone.
    static QString defaultName();
    const QString& name() const { return _name; }

    // True: this process is the instance now. False: a running one was asked to come forward.
    bool claim();
    bool isPrimary() const { return _server != nullptr; }

Q_SIGNALS:
    void activationRequested();

private:
    void read(QLocalSocket* peer);

    QString _name;
    QLocalServer* _server = nullptr;
};

// Restores a minimized window and puts it in front.
void bringToFront(QWidget* window);
