#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The protected credential store. Every operation is asynchronous; its completion is
// dropped when `context` is gone. A failure reaches the caller as `error` (never the secret).
struct SecretRead {
    std::optional<QString> value; // absent: not stored, or the read failed
    QString error;                // empty unless the store failed
    bool failed() const { return !error.isEmpty(); }
};

class SecretStore {
public:
    using ReadDone = std::function<void(const SecretRead&)>;
    using Done = std::function<void(const QString& error)>; // empty error: success

    virtual ~SecretStore() = default;
    virtual void read(const QString& key, QObject* context, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& value, QObject* context, Done done) = 0;
    virtual void remove(const QString& key, QObject* context, Done done) = 0;
};

// QtKeychain: Windows Credential Manager, macOS Keychain, the Secret Service on Linux.
// When none is reachable the operations fail; there is deliberately no plain-file fallback.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Orvane"));
    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& value, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

private:
    QString _service;
};
