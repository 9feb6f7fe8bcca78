/*
 * Builds a compact JSON object text one member at a time. Each value is encoded to text when it is
 * added. toJson joins the stored pieces in the order they were added. A nested object or list of
 * objects is stored as the text it had when added, so later changes to it do not reach the parent.
 */
#include "ai/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonDocument encodes only arrays and objects: wrap the value and strip the brackets.
QByteArray encode(const QJsonValue& v) {
    // Wrapping the value as a one-element array lets the library do all escaping; for the string
    // a, the compact text is ["a"], and cutting one byte from each end leaves "a".
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

OrderedJson& OrderedJson::add(const QString& key, const QJsonValue& value) {
    _members.append({key, encode(value)});
    return *this;
}

OrderedJson& OrderedJson::add(const QString& key, const OrderedJson& object) {
    _members.append({key, object.toJson()});
    return *this;
}

OrderedJson& OrderedJson::add(const QString& key, const QList<OrderedJson>& objects) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            out += ',';
        out += objects[i].toJson();
    }
    out += ']';
    _members.append({key, out});
    return *this;
}

QByteArray OrderedJson::toJson() const {
    QByteArray out = "{";
    for (qsizetype i = 0; i < _members.size(); ++i) {
        if (i > 0)
            out += ',';
        // Keys go through the same encoder as values, so quotes and control characters in a key
        // are escaped.
        out += encode(_members[i].first) + ':' + _members[i].second;
    }
    out += '}';
    return out;
}

QJsonObject OrderedJson::toObject() const {
    // Parsing the text back gives a QJsonObject, which sorts its keys, so the member order is lost
    // again here.
    return QJsonDocument::fromJson(toJson()).object();
}
