/*
 * Lists all ads in a table for administrators and lets them add, edit, switch on or off and delete
 * them. refresh() asks AdminAdService for the list. showState then picks one of four stacked pages
 * (spinner, error with retry, empty note, table) from _loading, _error and _ads. fillTable
 * rebuilds every row, with cell widgets whose handlers capture a copy of that row's ad. Each
 * successful change emits adsChanged and reloads; failures show a snackbar. _loadSerial lets only
 * the newest list request update the dialog.
 */
#include "ads/admin_ads_dialog.h"

#include "ads/ad_editor_dialog.h"
#include "ads/admin_ad_service.h"
#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/tool_dialog.h"
#include "components/spinner.h"
#include "components/toggle_switch.h"
#include "platform/image_loader.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Order matches the header labels and the widths array; ColActions + 1 is the column count.
enum Column { ColId, ColImage, ColTitle, ColPosition, ColSort, ColLink, ColPeriod, ColViews, ColClicks, ColStatus, ColActions };

// Grey gets no tone, the same as a plain label.
Theme::Tone badgeTone(AdminAd::Tone tone) {
    switch (tone) {
    case AdminAd::Tone::Blue:
        return Theme::Tone::Info;
    case AdminAd::Tone::Green:
        return Theme::Tone::Success;
    case AdminAd::Tone::Orange:
        return Theme::Tone::Warning;
    case AdminAd::Tone::Grey:
        break;
    }
    return Theme::Tone::None;
}

// A cell widget centred vertically in its row, left-aligned like the text cells.
QWidget* cell(QWidget* content, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    // Wraps content so it can sit in a table cell.
    auto* w = new QWidget;
    auto* lay = new QHBoxLayout(w);
    // No left margin, so the widget lines up with plain text items under the header.
    lay->setContentsMargins(0, 0, 6, 0); // the header's padding already indents the column
    lay->addWidget(content, 0, align);
    // Only left-aligned content gets a trailing stretch that pushes it to the start of the cell.
    if (align & Qt::AlignLeft)
        lay->addStretch(1);
    return w;
}

// Elides against the label's font metrics at creation and caps the width. The full text becomes a
// tooltip only when something was cut.
QLabel* elided(const QString& text, int maxWidth, Theme::Role role, Theme::Tone tone = Theme::Tone::None) {
    auto* l = new QLabel;
    Theme::setRole(l, role, tone);
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideRight, maxWidth));
    l->setMaximumWidth(maxWidth);
    if (l->text() != text)
        l->setToolTip(text);
    return l;
}

QPushButton* textButton(const QString& text, Theme::Tone tone, const QString& name) {
    QPushButton* b = makeButton(text, Theme::Role::LinkButton, nullptr, name);
    Theme::setTone(b, tone);
    return b;
}

} // namespace

// The constructor ends by calling refresh, so the dialog opens on the spinner page.
AdminAdsDialog::AdminAdsDialog(AdminAdService* service, ImageLoader* images, QWidget* parent)
    : ToolDialog(QStringLiteral("广告管理"), QStringLiteral("campaign"), parent, QSize(kLargestWidth, kLargestHeight)),
      _service(service), _images(images) {
    setObjectName(QStringLiteral("adminAdsDialog"));
    // Starts at zero; showState updates it on each state change.
    _count = new QLabel(AdminAd::countText(0), titleBar());
    _count->setObjectName(QStringLiteral("adminAdsCount"));
    auto* add = new QPushButton(Icon::make(QStringLiteral("add"), Qt::white, 18), QStringLiteral("新增广告"), titleBar());
    add->setObjectName(QStringLiteral("adminAdsAdd"));
    add->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from opening a new-ad editor.
    add->setAutoDefault(false);
    Theme::setRole(add, Theme::Role::OutlineButton);
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* reload = new IconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), Qt::white, 22, titleBar());
    reload->setObjectName(QStringLiteral("adminAdsRefresh"));
    connect(reload, &QToolButton::clicked, this, &AdminAdsDialog::refresh);
    titleActions()->addWidget(_count);
    titleActions()->addSpacing(8);
    titleActions()->addWidget(add);
    titleActions()->addWidget(reload);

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
    Theme::setRole(_errorText, Theme::Role::ErrorText);
    QPushButton* retry = makeButton(QStringLiteral("重试"), Theme::Role::PrimaryButton, failed, QStringLiteral("adminAdsRetry"));
    connect(retry, &QPushButton::clicked, this, &AdminAdsDialog::refresh);
    failedLay->addWidget(_errorText);
    failedLay->addWidget(retry, 0, Qt::AlignCenter);
    failedLay->addStretch(1);

    auto* empty = new QLabel(QStringLiteral("暂无广告，点右上角「新增广告」开始"), _stack);
    empty->setObjectName(QStringLiteral("adminAdsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    Theme::setRole(empty, Theme::Role::Muted);

    // One column per Column value.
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
    Theme::setRole(_table, Theme::Role::Table);
    _table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _table->horizontalHeader()->setHighlightSections(false);
    // Pixel widths in Column order; the last column also stretches to fill the rest.
    const int widths[] = {50, 96, 150, 64, 56, 166, 184, 60, 60, 64, 110};
    for (int c = 0; c <= ColActions; ++c)
        _table->setColumnWidth(c, widths[c]);
    _table->horizontalHeader()->setStretchLastSection(true);

    // Insertion order fixes the indexes showState uses: 0 loading, 1 error, 2 empty, 3 table.
    _stack->addWidget(loading);
    _stack->addWidget(failed);
    _stack->addWidget(empty);
    _stack->addWidget(_table);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addWidget(_stack);
    content()->addLayout(body, 1);
    refresh();
}

// The old _ads stays during a reload, so the count keeps its value while the spinner shows.
void AdminAdsDialog::refresh() {
    _loading = true;
    _error.reset();
    showState();
    const quint64 serial = ++_loadSerial;
    _service->list(this, [this, serial](const Result<QList<AdminAd>>& r) {
        if (serial != _loadSerial)
            return; // a newer refresh owns the screen
        // Reached only by the newest request. On failure the previous list and table are kept
        // behind the error page.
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

// Loading wins over an error, and an error wins over the list. An empty list shows the note
// instead of an empty table.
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
    // The stored address is resolved against the service's base URL. An empty result gets a
    // narrower no-image label.
    const QString url = AdminAd::resolveImageUrl(ad.imageUrl, _service->baseUrl());
    Theme::setRole(l, Theme::Role::Placeholder);
    if (url.isEmpty()) {
        l->setFixedSize(60, 30);
        l->setText(QStringLiteral("无图"));
        return l;
    }
    l->setFixedSize(80, 30);
    // The label is passed as the load's context and is the only thing the callback touches.
    _images->load(QUrl(url), l, [l](const QPixmap& pm) {
        if (pm.isNull()) {
            l->setText(QStringLiteral("加载失败"));
            Theme::setTone(l, Theme::Tone::Error);
            return;
        }
        // Covers the 80x30 label and keeps its top-left part; the crop is not centred.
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
    // Object names carry the ad id so each row's buttons are told apart.
    auto* edit = textButton(QStringLiteral("编辑"), Theme::Tone::Info, QStringLiteral("adEdit:%1").arg(ad.id));
    auto* del = textButton(QStringLiteral("删除"), Theme::Tone::Error, QStringLiteral("adDelete:%1").arg(ad.id));
    // Handlers hold a copy of the ad, not a row index, so they still act on that ad after the
    // table changes.
    connect(edit, &QPushButton::clicked, this, [this, ad] { openEditor(ad); });
    connect(del, &QPushButton::clicked, this, [this, ad] { confirmDelete(ad); });
    lay->addWidget(edit);
    lay->addWidget(del);
    lay->addStretch(1);
    return w;
}

void AdminAdsDialog::fillTable() {
    // Drops the old items and cell widgets before the rows are rebuilt from _ads.
    _table->clearContents();
    _table->setRowCount(int(_ads.size()));
    for (int row = 0; row < _ads.size(); ++row) {
        const AdminAd& ad = _ads[row];
        // Numeric cells are left-aligned to match the header's alignment.
        auto number = [&](int col, qint64 n) {
            auto* item = new QTableWidgetItem(QString::number(n));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            _table->setItem(row, col, item);
        };
        number(ColId, ad.id);
        _table->setCellWidget(row, ColImage, cell(thumbnail(ad)));
        _table->setCellWidget(row, ColTitle, cell(elided(ad.title, 140, Theme::Role::None)));

        auto* chip = new QLabel(AdminAd::positionLabel(ad.position));
        chip->setObjectName(QStringLiteral("adPositionChip"));
        Theme::setRole(chip, Theme::Role::Badge, badgeTone(AdminAd::positionTone(ad.position)));
        _table->setCellWidget(row, ColPosition, cell(chip));
        number(ColSort, ad.sortOrder);
        _table->setCellWidget(row, ColLink, cell(elided(ad.linkUrl, 160, Theme::Role::Caption, Theme::Tone::Info)));
        auto* period = new QLabel(ad.periodText());
        period->setObjectName(QStringLiteral("adPeriod"));
        period->setMaximumWidth(180);
        Theme::setRole(period, Theme::Role::Caption);
        _table->setCellWidget(row, ColPeriod, cell(period));
        number(ColViews, ad.viewCount);
        number(ColClicks, ad.clickCount);

        auto* sw = new ToggleSwitch;
        sw->setObjectName(QStringLiteral("adSwitch:%1").arg(ad.id));
        sw->setAccessibleName(QStringLiteral("启用"));
        sw->setChecked(ad.enabled);
        // The switch pointer goes into toggle, which guards it because a refresh can rebuild the
        // table before the answer.
        connect(sw, &ToggleSwitch::clicked, this, [this, ad, sw] { toggle(ad, sw); });
        _table->setCellWidget(row, ColStatus, cell(sw));
        _table->setCellWidget(row, ColActions, actions(ad));
    }
}

void AdminAdsDialog::toggle(const AdminAd& ad, ToggleSwitch* sw) {
    // The switch stays disabled until the server answers; on success the reload replaces it
    // anyway.
    sw->setEnabled(false);
    QPointer<ToggleSwitch> guard(sw);
    // Sends only the enabled field, set to the opposite of the value the list was loaded with.
    _service->update(ad.id, {{QStringLiteral("enabled"), !ad.enabled}}, this, [this, ad, guard](const VoidResult& r) {
        if (!r) {
            if (guard) {
                // Back to what the server still holds.
                guard->setChecked(ad.enabled);
                guard->setEnabled(true);
            }
            // The snackbar shows even when the row's switch no longer exists.
            Snackbar::show(this, QStringLiteral("切换失败: ") + r.failure().message);
            return;
        }
        Q_EMIT adsChanged();
        refresh();
    });
}

void AdminAdsDialog::confirmDelete(const AdminAd& ad) {
    confirmDestructive(QStringLiteral("确认删除"), AdminAd::deleteConfirmText(ad.title), QStringLiteral("删除"),
                       [this, id = ad.id] {
                           _service->remove(id, this, [this](const VoidResult& r) {
                               if (!r) {
                                   Snackbar::show(this, QStringLiteral("删除失败: ") + r.failure().message);
                                   return;
                               }
                               Q_EMIT adsChanged();
                               refresh();
                           });
                       });
}

// An empty ad opens a create form. The editor deletes itself on close.
void AdminAdsDialog::openEditor(const std::optional<AdminAd>& ad) {
    auto* editor = new AdEditorDialog(_service, _images, ad, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::finished, this, [this](int result) {
        // Only an accepted editor, meaning the server took the change, triggers a reload and
        // adsChanged.
        if (result != QDialog::Accepted)
            return;
        Q_EMIT adsChanged();
        refresh();
    });
    // open() returns at once, and the result arrives through finished.
    editor->open();
}
