/*
 * Shows a one-line notice when the version service reports a newer release. The notice has a
 * button that opens the update and one that hides it for that version. The first showEvent
 * schedules check after kDelayMs, check stores the service's answer in _result, and refresh sets
 * the fixed height to 40 or 0 rather than hiding the widget. A dismissal is stored in preferences
 * under the latest version. A later answer naming the same version therefore stays hidden, while a
 * newer version shows again.
 */
#include "updates/update_banner.h"

#include "components/icon_button.h"
#include "platform/open_link.h"
#include "platform/preferences.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
// Preferences key for the last version the user chose to ignore; it is compared as a whole string
// with latestVersion.
const QString kDismissed = QStringLiteral("update_dismissed_version");
}

UpdateBanner::UpdateBanner(VersionService* service, Preferences* prefs, QWidget* parent)
    : QWidget(parent), _service(service), _prefs(prefs), _text(new QLabel(this)) {
    setObjectName(QStringLiteral("updateBanner"));
    Theme::setRole(this, Theme::Role::Header, Theme::Tone::Warning);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(10, 4, 4, 4);
    auto* icon = new QLabel(this);
    icon->setPixmap(Icon::pixmap(QStringLiteral("fiber_new"), Theme::amber, 22));
    _text->setObjectName(QStringLiteral("updateText"));
    // An Ignored horizontal policy lets the label shrink below its text width, so a long notice
    // never widens the banner; refresh elides the text instead.
    _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* update = new QPushButton(QStringLiteral("立即更新"), this);
    update->setObjectName(QStringLiteral("updateNow"));
    Theme::setRole(update, Theme::Role::PrimaryButton);
    connect(update, &QPushButton::clicked, this, [this] {
        if (!_result)
            return;
        // The web platform opens a relative query carrying the current time in milliseconds, so
        // each click produces a different link. Other platforms need a non-empty download URL, or
        // the click does nothing.
        if (_result->platform == QLatin1String("web"))
            openLink(QStringLiteral("?_v=") + QString::number(QDateTime::currentMSecsSinceEpoch()));
        else if (_result->downloadUrl && !_result->downloadUrl->isEmpty())
            openLink(*_result->downloadUrl);
    });
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("忽略此版本"), Theme::textPrimary, 18, this);
    close->setObjectName(QStringLiteral("dismissUpdate"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (!_result)
            return;
        // The version is written and synced before refresh, so the choice survives a restart; a
        // click before any result exists is ignored.
        _prefs->setString(kDismissed, _result->latestVersion);
        _prefs->sync();
        _dismissed = true;
        refresh();
    });
    lay->addWidget(icon);
    lay->addWidget(_text, 1);
    lay->addWidget(update);
    lay->addWidget(close);
    setFixedHeight(0); // nothing shows until there is something to say
}

QString UpdateBanner::text(const UpdateCheckResult& r) {
    // Example: sizeMb 12.34 gives " · 12.3 MB" inside the brackets. With no size nothing is added,
    // and empty release notes also drop the full-width colon.
    const QString size = r.sizeMb ? QStringLiteral(" · ") + QString::number(*r.sizeMb, 'f', 1) + QStringLiteral(" MB") : QString();
    const QString notes = r.releaseNotes.isEmpty() ? QString() : QStringLiteral("：") + r.releaseNotes;
    return QStringLiteral("发现新版本 ") + r.latestVersion + QStringLiteral("（") + VersionService::platformLabel(r.platform) +
           size + QStringLiteral("）") + notes;
}

void UpdateBanner::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show schedules the check; hiding and showing the banner again does not repeat
    // it.
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(kDelayMs, this, &UpdateBanner::check); // dropped with the banner
}

void UpdateBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_result)
        refresh(); // re-cut the text to the new width
}

void UpdateBanner::check() {
    _service->checkUpdate(this, [this](const std::optional<UpdateCheckResult>& r) {
        if (!r)
            return; // a failed check changes nothing
        _result = r;
        // Dismissal is recomputed on every answer, so a newer version clears an earlier dismissal
        // without touching the stored value.
        _dismissed = _prefs->getString(kDismissed).value_or(QString()) == r->latestVersion;
        refresh();
    });
}

void UpdateBanner::refresh() {
    const bool show = _result && _result->hasUpdate && !_dismissed;
    if (show) {
        const QString t = text(*_result);
        // The elide width never drops below 80 px, which covers a label that is not yet laid out;
        // the full text stays in the tooltip.
        _text->setText(QFontMetrics(_text->font()).elidedText(t, Qt::ElideRight, qMax(80, _text->width())));
        _text->setToolTip(t);
        setFixedHeight(40);
    } else {
        setFixedHeight(0);
    }
}
