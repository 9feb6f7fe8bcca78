#pragma once
#include "pool/pool_set_ops.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class PoolEdit;

// 大底运算 under a pool tool's pool field: a second pool (B) and the four set operations, whose
// result replaces the main pool (A).
class PoolSetOpsPanel : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<QString()> pool;                   // the main pool's text as it is now
        std::function<void(const QString&)> replacePool; // puts a result in its place
        std::function<PoolCompare()> mode; // the host's comparison; unset: the panel offers its own choice
        bool collapsed = false;            // shows only its title row until opened (a low dialog)
    };

    PoolSetOpsPanel(Host host, QWidget* parent = nullptr);

    void apply(PoolSetOp op);

private:
    Host _host;
    PoolEdit* _b;
    QComboBox* _mode = nullptr;
    QLabel* _counts;
    QWidget* _body;
};
