#pragma once
#include <QDialog>

class AuthProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(AuthProvider* auth, QWidget* parent = nullptr);

    // The first failing rule's message per field, in field order; empty texts when all pass.
    static QStringList validate(const QString& current, const QString& next, const QString& confirm);

private:
    void submit();
    void refreshBusy();

    AuthProvider* _auth;
    QLineEdit* _fields[3];
    QLabel* _errors[3];
    QPushButton* _cancel;
    QPushButton* _confirm;
    Spinner* _spinner;
};
