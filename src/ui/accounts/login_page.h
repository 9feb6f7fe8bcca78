/*
 * Declares the login and register page, which switches modes through setRegisterMode and paints
 * its own background. It keeps the auth provider, preferences and secret store pointers it is
 * given, plus the widgets it builds and later reads or updates.
 */
#pragma once
#include <QWidget>

class AuthProvider;
class Preferences;
class SecretStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

// Log in or register. Remembers the user name (preferences) and, when asked, the password
// (credential store only).
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(AuthProvider* auth, Preferences* prefs, SecretStore* secrets, QString version, QWidget* parent = nullptr);

    bool isRegisterMode() const { return _isRegisterMode; }
    void setRegisterMode(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void loadRemembered();
    void saveRemembered(const QString& username, const QString& password);
    void handleSubmit();
    void refreshBusy();

    AuthProvider* _auth;
    Preferences* _prefs;
    SecretStore* _secrets;
    // Starts in login mode; the constructor also calls setRegisterMode(false) so the texts match.
    bool _isRegisterMode = false;
    QLabel* _subtitle;
    QLineEdit* _username;
    QLineEdit* _password;
    // Hidden in register mode, which takes both remember boxes out of view.
    QWidget* _rememberRow;
    QCheckBox* _rememberAccount;
    QCheckBox* _rememberPassword;
    QPushButton* _submit;
    // Shown inside the submit button while the provider is loading.
    Spinner* _spinner;
    QPushButton* _toggle;
};
