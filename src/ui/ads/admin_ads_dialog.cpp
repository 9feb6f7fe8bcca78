#include "ads/admin_ads_dialog.h"

#include "ads/ad_editor_dialog.h"
#include "ads/admin_ad_service.h"
#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "components/toggle_switch.h"
#include "platform/image_loader.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { ColId, ColImage, ColTitle, ColPosition, ColSort, ColLink, ColPeriod, ColViews, ColClicks, ColStatus, ColActions };

QColor toneColor(AdminAd::Tone tone) {
    switch (tone) {
    case AdminAd::Tone::Blue:
        return Theme::blue;
    case AdminAd::Tone::Green:
        return Theme::success;
    case AdminAd::Tone::Orange:
        return Theme::orange;
    case AdminAd::Tone::Grey:
        break;
    }
    return Theme::muted;
}

// A cell widget centred vertically in its row, left-aligned like the text cells.
QWidget* cell(QWidget* content, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* w = new QWidget;
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 6, 0); // the header's padding already indents the column
    lay->addWidget(content, 0, align);
    if (align & Qt::AlignLeft)
        lay->addStretch(1);
    return w;
}

QLabel* elided(const QString& text, int maxWidth, const QString& style) {
    auto* l = new QLabel;
    l->setStyleSheet(style);
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth));
    l->setMaximumWidth(maxWidth);
    if (l->text() != text)
        l->setToolTip(text);
    return l;
}

QPushButton* textButton(const QString& text, const QColor& color, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; background: transparent; }"
                                    "QPushButton:hover { background: %2; border-radius: 4px; }")
                         .arg(color.name(), Theme::divider.name()));
    return b;
}

} // namespace

AdminAdsDialog::AdminAdsDialog(AdminAdService* service, ImageLoader* images, QWidget* parent)
    : QDialog(parent), _service(service), _images(images) {
    setObjectName(QStringLiteral("adminAdsDialog"));
    setWindowTitle(QStringLiteral("广告管理"));
    setModal(true);
    setMaximumSize(1100, 720);
    const QSize avail = parent ? parent->window()->size() : QSize(1100, 720);
    resize(qMin(1100, qMax(360, avail.width() - 40)), qMin(720, qMax(400, avail.height() - 40)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("adminAdsHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#adminAdsHeader { border-bottom: 1px solid %1; }").arg(Theme::border.name()));
    auto* headerLay = new QHBoxLayout(header);
    headerLay->setContentsMargins(16, 10, 8, 10);
    headerLay->setSpacing(8);
    auto* icon = new QLabel(header);
    icon->setPixmap(Icon::pixmap(QStringLiteral("campaign"), Theme::accent, 24));
    auto* title = new QLabel(QStringLiteral("广告管理"), header);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    _count = new QLabel(AdminAd::countText(0), header);
    _count->setObjectName(QStringLiteral("adminAdsCount"));
    _count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textSecondary.name()));
    auto* add = new QPushButton(Icon::make(QStringLiteral("add"), Qt::white, 18), QStringLiteral("新增广告"), header);
    add->setObjectName(QStringLiteral("adminAdsAdd"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; padding: 6px 14px; }")
                           .arg(Theme::accent.name()));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* reload = new IconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), Theme::textSecondary, 22, header);
    reload->setObjectName(QStringLiteral("adminAdsRefresh"));
    connect(reload, &QToolButton::clicked, this, &AdminAdsDialog::refresh);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("关闭"), Theme::textSecondary, 22, header);
    close->setObjectName(QStringLiteral("adminAdsClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerLay->addWidget(icon);
    headerLay->addWidget(title);
    headerLay->addWidget(_count);
    headerLay->addStretch(1);
    headerLay->addWidget(add);
    headerLay->addWidget(reload);
    headerLay->addWidget(close);
    root->addWidget(header);

    _stack = new QStackedWidget(this);
    auto* loading = new QWidget(_stack);
    auto* loadingLay = new QVBoxLayout(loading);
    auto* spinner = new Spinner(32, Theme::accent, loading);
    spinner->setObjectName(QStringLiteral("adminAdsSpinner"));
    loadingLay->addWidget(spinner, 0, Qt::AlignCenter);

    auto* failed = new QWidget(_stack);
    auto* failedLay = new QVBoxLayout(failed);
    failedLay->addStretch(1);
    _errorText = new QLabel(failed);
    _errorText->setObjectName(QStringLiteral("adminAdsError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::error.name()));
    auto* retry = new QPushButton(QStringLiteral("重试"), failed);
    retry->setObjectName(QStringLiteral("adminAdsRetry"));
    connect(retry, &QPushButton::clicked, this, &AdminAdsDialog::refresh);
    failedLay->addWidget(_errorText);
    failedLay->addWidget(retry, 0, Qt::AlignCenter);
    failedLay->addStretch(1);

    auto* empty = new QLabel(QStringLiteral("暂无广告，点右上角「新增广告」开始"), _stack);
    empty->setObjectName(QStringLiteral("adminAdsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));

    _table = new QTableWidget(0, ColActions + 1, _stack);
    _table->setObjectName(QStringLiteral("adminAdsTable"));
    _table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("图片"), QStringLiteral("标题"),
                                       QStringLiteral("位置"), QStringLiteral("排序"), QStringLiteral("链接"),
                                       QStringLiteral("生效时段"), QStringLiteral("曝光"), QStringLiteral("点击"),
                                       QStringLiteral("状态"), QStringLiteral("操作")});
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(52);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setShowGrid(false);
    _table->setAlternatingRowColors(true);
    _table->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid %1; border-radius: 6px; background: white; "
                                         "alternate-background-color: #FAFAFA; }"
                                         "QTableWidget::item { padding-left: 6px; }"
                                         "QHeaderView::section { padding: 6px; background: %2; border: none; "
                                         "border-bottom: 1px solid %1; color: %3; font-weight: bold; }")
                              .arg(Theme::border.name(), Theme::pageBackground.name(), Theme::textSecondary.name()));
    _table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _table->horizontalHeader()->setHighlightSections(false);
    const int widths[] = {50, 96, 150, 64, 56, 166, 184, 60, 60, 64, 110};
    for (int c = 0; c <= ColActions; ++c)
        _table->setColumnWidth(c, widths[c]);
    _table->horizontalHeader()->setStretchLastSection(true);

    _stack->addWidget(loading);
    _stack->addWidget(failed);
    _stack->addWidget(empty);
    _stack->addWidget(_table);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addWidget(_stack);
    root->addLayout(body, 1);
    refresh();
}

void AdminAdsDialog::refresh() {
    _loading = true;
    _error.reset();
    showState();
    const quint64 serial = ++_loadSerial;
    _service->list(this, [this, serial](const Result<QList<AdminAd>>& r) {
        if (serial != _loadSerial)
            return; // a newer refresh owns the screen
        _loading = false;
        if (r) {
            _ads = r.value();
            fillTable();
        } else {
            _error = r.failure().message;
        }
        showState();
    });
}

void AdminAdsDialog::showState() {
    _count->setText(AdminAd::countText(_ads.size()));
    if (_loading) {
        _stack->setCurrentIndex(0);
    } else if (_error) {
        _errorText->setText(QStringLiteral("加载失败: ") + *_error);
        _stack->setCurrentIndex(1);
    } else {
        _stack->setCurrentIndex(_ads.isEmpty() ? 2 : 3);
    }
}

QWidget* AdminAdsDialog::thumbnail(const AdminAd& ad) {
    auto* l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    const QString url = AdminAd::resolveImageUrl(ad.imageUrl, _service->baseUrl());
    const QString box = QStringLiteral("background: %1; color: %2; border-radius: 3px; font-size: 11px;");
    if (url.isEmpty()) {
        l->setFixedSize(60, 30);
        l->setText(QStringLiteral("无图"));
        l->setStyleSheet(box.arg(Theme::divider.name(), Theme::muted.name()));
        return l;
    }
    l->setFixedSize(80, 30);
    l->setStyleSheet(box.arg(Theme::pageBackground.name(), Theme::muted.name()));
    _images->load(QUrl(url), l, [l, box](const QPixmap& pm) {
        if (pm.isNull()) {
            l->setText(QStringLiteral("加载失败"));
            l->setStyleSheet(box.arg(Theme::divider.name(), Theme::error.name()));
            return;
        }
        l->setPixmap(pm.scaled(l->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                         .copy(QRect(QPoint(0, 0), l->size())));
    });
    return l;
}

QWidget* AdminAdsDialog::actions(const AdminAd& ad) {
    auto* w = new QWidget;
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(2);
    auto* edit = textButton(QStringLiteral("编辑"), Theme::blue, QStringLiteral("adEdit:%1").arg(ad.id));
    auto* del = textButton(QStringLiteral("删除"), Theme::error, QStringLiteral("adDelete:%1").arg(ad.id));
    connect(edit, &QPushButton::clicked, this, [this, ad] { openEditor(ad); });
    connect(del, &QPushButton::clicked, this, [this, ad] { confirmDelete(ad); });
    lay->addWidget(edit);
    lay->addWidget(del);
    lay->addStretch(1);
    return w;
}

void AdminAdsDialog::fillTable() {
    _table->clearContents();
    _table->setRowCount(int(_ads.size()));
    const QString small = QStringLiteral("font-size: 12px; color: %1;");
    for (int row = 0; row < _ads.size(); ++row) {
        const AdminAd& ad = _ads[row];
        auto number = [&](int col, qint64 n) {
            auto* item = new QTableWidgetItem(QString::number(n));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            _table->setItem(row, col, item);
        };
        number(ColId, ad.id);
        _table->setCellWidget(row, ColImage, cell(thumbnail(ad)));
        _table->setCellWidget(row, ColTitle, cell(elided(ad.title, 140, QString())));

        auto* chip = new QLabel(AdminAd::positionLabel(ad.position));
        chip->setObjectName(QStringLiteral("adPositionChip"));
        const QColor tone = toneColor(AdminAd::positionTone(ad.position));
        chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 4px; padding: 1px 8px; font-size: 12px;")
                                .arg(tone.name()));
        _table->setCellWidget(row, ColPosition, cell(chip));
        number(ColSort, ad.sortOrder);
        _table->setCellWidget(row, ColLink, cell(elided(ad.linkUrl, 160, small.arg(Theme::blue.name()))));
        auto* period = new QLabel(ad.periodText());
        period->setObjectName(QStringLiteral("adPeriod"));
        period->setMaximumWidth(180);
        period->setStyleSheet(small.arg(Theme::textPrimary.name()));
        _table->setCellWidget(row, ColPeriod, cell(period));
        number(ColViews, ad.viewCount);
        number(ColClicks, ad.clickCount);

        auto* sw = new ToggleSwitch;
        sw->setObjectName(QStringLiteral("adSwitch:%1").arg(ad.id));
        sw->setAccessibleName(QStringLiteral("启用"));
        sw->setChecked(ad.enabled);
        connect(sw, &ToggleSwitch::clicked, this, [this, ad, sw] { toggle(ad, sw); });
        _table->setCellWidget(row, ColStatus, cell(sw));
        _table->setCellWidget(row, ColActions, actions(ad));
    }
}

void AdminAdsDialog::toggle(const AdminAd& ad, ToggleSwitch* sw) {
    sw->setEnabled(false);
    QPointer<ToggleSwitch> guard(sw);
    _service->update(ad.id, {{QStringLiteral("enabled"), !ad.enabled}}, this, [this, ad, guard](const VoidResult& r) {
        if (!r) {
            if (guard) {
                // Back to what the server still holds.
                guard->setChecked(ad.enabled);
                guard->setEnabled(true);
            }
            Snackbar::show(this, QStringLiteral("切换失败: ") + r.failure().message);
            return;
        }
        Q_EMIT adsChanged();
        refresh();
    });
}

void AdminAdsDialog::confirmDelete(const AdminAd& ad) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("确认删除"), AdminAd::deleteConfirmText(ad.title),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("adDeleteConfirm"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("adDeleteCancel"));
    QPushButton* del = box->addButton(QStringLiteral("删除"), QMessageBox::DestructiveRole);
    del->setObjectName(QStringLiteral("adDeleteConfirmButton"));
    del->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Theme::error.name()));
    connect(del, &QPushButton::clicked, this, [this, id = ad.id] {
        _service->remove(id, this, [this](const VoidResult& r) {
            if (!r) {
                Snackbar::show(this, QStringLiteral("删除失败: ") + r.failure().message);
                return;
            }
            Q_EMIT adsChanged();
            refresh();
        });
    });
    box->open();
}

void AdminAdsDialog::openEditor(const std::optional<AdminAd>& ad) {
    auto* editor = new AdEditorDialog(_service, _images, ad, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::finished, this, [this](int result) {
        if (result != QDialog::Accepted)
            return;
        Q_EMIT adsChanged();
        refresh();
    });
    editor->open();
}
