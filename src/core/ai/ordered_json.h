#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

// A JSON object whose members keep the order they were added in (QJsonObject sorts them),
// for the texts whose member order is part of the format.
class OrderedJson {
public:
    OrderedJson& add(const QString& key, const QJsonValue& value);
    OrderedJson& add(const QString& key, const OrderedJson& object);
    OrderedJson& add(const QString& key, const QList<OrderedJson>& objects);

    QByteArray toJson() const; // compact
    QJsonObject toObject() const;

private:
    QList<std::pair<QString, QByteArray>> _members; // key, encoded value
};
