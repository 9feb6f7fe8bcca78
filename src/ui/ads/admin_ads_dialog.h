#pragma once
#include "ads/admin_ad.h"

#include "components/tool_dialog.h"

#include <optional>

class AdminAdService;
class ImageLoader;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// All ads in one table, with an on/off switch per ad, edit and delete; opens the editor.
class AdminAdsDialog : public ToolDialog {
    Q_OBJECT
public:
    static constexpr int kLargestWidth = 1100;
    static constexpr int kLargestHeight = 720;

    AdminAdsDialog(AdminAdService* service, ImageLoader* images, QWidget* parent = nullptr);

    void refresh();
    bool isLoading() const { return _loading; }
    const QList<AdminAd>& ads() const { return _ads; }
    const std::optional<QString>& error() const { return _error; }
    QTableWidget* table() const { return _table; }

Q_SIGNALS:
    // After any change the server accepted, so the strip can follow.
    void adsChanged();

private:
    void showState();
    void fillTable();
    void openEditor(const std::optional<AdminAd>& ad);
    void toggle(const AdminAd& ad, class ToggleSwitch* sw);
    void confirmDelete(const AdminAd& ad);
    QWidget* thumbnail(const AdminAd& ad);
    QWidget* actions(const AdminAd& ad);

    AdminAdService* _service;
    ImageLoader* _images;
    QList<AdminAd> _ads;
    bool _loading = false;
    std::optional<QString> _error;
    quint64 _loadSerial = 0;
    QLabel* _count;
    QStackedWidget* _stack;
    QLabel* _errorText;
    QTableWidget* _table;
};
