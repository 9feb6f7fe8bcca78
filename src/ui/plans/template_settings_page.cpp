/*
 * Builds the template settings page: a fixed-width template list on the left, a one-pixel rule,
 * and an editor on the right. The editor shows either an empty hint or the edit form for the
 * model's editing template. TemplateSettingsModel holds the selection and the field texts being
 * edited, and the widgets write into it as the player types. Every changed signal from the model
 * runs rebuild, which recreates the list rows and brings the form in line with the model. Saving
 * goes through the model and reports its notice in a snackbar, and failed writes reported by the
 * template store show as error snackbars.
 */
#include "plans/template_settings_page.h"

#include "components/icon_button.h"
#include "components/snackbar.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The order of the display checkboxes. They fill a three-column grid row by row, so the six
// switches make two rows.
const TemplateSwitch kSwitches[] = {TemplateSwitch::PlanOnTop,  TemplateSwitch::Profit,    TemplateSwitch::SuccessRate,
                                    TemplateSwitch::Multiplier, TemplateSwitch::WinPeriod, TemplateSwitch::WinPosition};

// One template in the list: tapping it (or Enter/Space when focused) opens it for editing.
class TemplateRow : public QFrame {
public:
    // Strong focus lets the row take focus by Tab or click, so the key handler below can open it.
    TemplateRow(std::function<void()> open, QWidget* parent) : QFrame(parent), _open(std::move(open)) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Opens on release only while the pointer is still inside the row, so pressing and dragging
    // off the row does not open it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            _open();
    }
    // Any other key goes to the base handler, so the usual key handling still applies.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            _open();
        else
            QFrame::keyPressEvent(e);
    }

private:
    std::function<void()> _open;
};

// A wrapping label that claims the height its wrapped text needs, so the scrolling page
// around it grows instead of squeezing the fields above.
class WrappingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // After the base resize, the height needed at the new width becomes the minimum height.
    // Non-positive results are ignored, and an unchanged height is not set again, which avoids a
    // needless layout pass.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
};

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, Theme::Role::Caption);
    return l;
}

// The accessible name carries the label, because the visible caption is a separate widget.
QLineEdit* field(const QString& objectName, const QString& label, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setAccessibleName(label);
    return e;
}

// A caption above its field.
QVBoxLayout* labelled(const QString& label, QWidget* w) {
    // The caption takes the field's parent widget, so the field should already be parented when
    // passed in.
    auto* l = new QVBoxLayout;
    l->setSpacing(4);
    l->addWidget(caption(label, w->parentWidget()));
    l->addWidget(w);
    return l;
}

// Escapes the template text so its markup characters show literally in the rich-text preview.
// pre-wrap keeps the text's own line breaks and spaces while long lines still wrap.
QString previewHtml(const QString& text) {
    return QStringLiteral("<div style=\"line-height: 150%; white-space: pre-wrap;\">") + text.toHtmlEscaped() +
           QStringLiteral("</div>");
}

} // namespace

// The model is a child of the page and is deleted with it.
TemplateSettingsPage::TemplateSettingsPage(TemplateProvider* templates, QWidget* parent)
    : QWidget(parent), _model(new TemplateSettingsModel(templates, this)) {
    setObjectName(QStringLiteral("templateSettingsPage"));
    Theme::setRole(this, Theme::Role::Surface);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Only the editor gets stretch; the list keeps its fixed width.
    root->addWidget(buildList(), 0);
    auto* rule = new QWidget(this);
    rule->setFixedWidth(1);
    Theme::setRole(rule, Theme::Role::Rule);
    root->addWidget(rule);
    root->addWidget(buildEditor(), 1);

    // Every model change rebuilds both the list and the form.
    connect(_model, &TemplateSettingsModel::changed, this, &TemplateSettingsPage::rebuild);
    // Choosing, adding and deleting save too; a failed write must not pass in silence.
    connect(templates, &TemplateProvider::saveFailed, this,
            [this](const QString& message) { Snackbar::show(this, message, 3000, Theme::error); });
    // Initial fill, so the list and the editor match the store before the page is first shown.
    rebuild();
}

QWidget* TemplateSettingsPage::buildList() {
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("templateList"));
    // This width is also the basis of the elision room that rebuildList computes for names and
    // signatures.
    list->setFixedWidth(180);
    auto* lay = new QVBoxLayout(list);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* header = new QWidget(list);
    header->setObjectName(QStringLiteral("templateListHeader"));
    Theme::setRole(header, Theme::Role::Header, Theme::Tone::Off);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(12, 4, 4, 4);
    auto* title = new QLabel(QStringLiteral("模板列表"), header);
    Theme::setRole(title, Theme::Role::Strong);
    auto* add = new IconButton(QStringLiteral("add_circle_outline"), QStringLiteral("新建模板"), Theme::accent, 22, header);
    add->setObjectName(QStringLiteral("templateAdd"));
    // A new template is created with the current epoch time in milliseconds.
    connect(add, &QToolButton::clicked, _model, [this] { _model->addTemplate(QDateTime::currentMSecsSinceEpoch()); });
    hl->addWidget(title, 1);
    hl->addWidget(add);
    lay->addWidget(header);
    auto* rows = new QWidget(list);
    // _rows is emptied and refilled on every rebuild; the stretch below keeps the rows packed at
    // the top.
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    lay->addWidget(rows);
    lay->addStretch(1);
    return list;
}

QWidget* TemplateSettingsPage::buildEditor() {
    // A plain box layout rather than a stack: it passes the wrapped preview's height on.
    _editArea = new QWidget(this);
    auto* area = new QVBoxLayout(_editArea);
    area->setContentsMargins(0, 0, 0, 0);
    _empty = new QLabel(QStringLiteral("请选择一个模板进行编辑"), _editArea);
    _empty->setObjectName(QStringLiteral("templateEditEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    // The minimum height keeps the hint a visible block while no template is selected.
    _empty->setMinimumHeight(160);
    Theme::setRole(_empty, Theme::Role::Muted);
    area->addWidget(_empty);

    _form = new QWidget(_editArea);
    auto* form = _form;
    form->setObjectName(QStringLiteral("templateEditor"));
    auto* lay = new QVBoxLayout(form);
    lay->setContentsMargins(16, 12, 16, 16);
    lay->setSpacing(10);

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(caption(QStringLiteral("模板ID"), form));
    _idLabel = new QLabel(form);
    _idLabel->setObjectName(QStringLiteral("templateId"));
    _idLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The ID can be selected for copying but cannot be edited.
    _idLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    idRow->addWidget(_idLabel, 1);
    lay->addLayout(idRow);

    _name = field(QStringLiteral("templateName"), QStringLiteral("模板名称"), form);
    lay->addLayout(labelled(QStringLiteral("模板名称"), _name));
    _signature = field(QStringLiteral("templateSignature"), QStringLiteral("个性签名"), form);
    _signature->setPlaceholderText(QStringLiteral("计划文本里期号前面的文字"));
    lay->addLayout(labelled(QStringLiteral("个性签名"), _signature));

    auto* words = new QHBoxLayout;
    words->setSpacing(10);
    _running = field(QStringLiteral("templateInProgress"), QStringLiteral("进行中"), form);
    _won = field(QStringLiteral("templateWin"), QStringLiteral("中"), form);
    _lost = field(QStringLiteral("templateLose"), QStringLiteral("挂"), form);
    words->addLayout(labelled(QStringLiteral("进行中"), _running), 1);
    words->addLayout(labelled(QStringLiteral("中"), _won), 1);
    words->addLayout(labelled(QStringLiteral("挂"), _lost), 1);
    lay->addLayout(words);

    _remark = new QPlainTextEdit(form);
    _remark->setObjectName(QStringLiteral("templateRemark"));
    _remark->setAccessibleName(QStringLiteral("备注"));
    _remark->setPlaceholderText(QStringLiteral("计划底部的自定义内容"));
    Theme::setRole(_remark, Theme::Role::Input);
    const int line = QFontMetrics(_remark->font()).lineSpacing();
    // The height allows five lines of the edit's font plus 16 pixels. For example, a line spacing
    // of 20 gives 116 pixels.
    _remark->setFixedHeight(line * 5 + 16);
    lay->addLayout(labelled(QStringLiteral("备注"), _remark));

    // Typing only updates the texts held for saving; the preview follows on the next rebuild.
    auto bind = [this](QLineEdit* e, QString TemplateFields::*member) {
        connect(e, &QLineEdit::textEdited, _model, [this, member](const QString& t) { _model->fields().*member = t; });
    };
    bind(_name, &TemplateFields::name);
    bind(_signature, &TemplateFields::signature);
    bind(_running, &TemplateFields::textInProgress);
    bind(_won, &TemplateFields::textWin);
    bind(_lost, &TemplateFields::textLose);
    // textChanged also fires on setPlainText, which is why syncEditor blocks the remark's signals
    // while it writes.
    connect(_remark, &QPlainTextEdit::textChanged, _model, [this] { _model->fields().remark = _remark->toPlainText(); });

    lay->addWidget(caption(QStringLiteral("显示选项:"), form));
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(16);
    boxes->setVerticalSpacing(6);
    int index = 0;
    for (TemplateSwitch s : kSwitches) {
        const QString label = TemplateSettingsModel::switchLabel(s);
        auto* box = new QCheckBox(label, form);
        box->setObjectName(QStringLiteral("templateSwitch:") + label);
        box->setCursor(Qt::PointingHandCursor);
        // Toggles go straight to the model; syncEditor blocks these signals while it sets the
        // boxes.
        connect(box, &QCheckBox::toggled, _model, [this, s](bool on) { _model->setSwitch(s, on); });
        // Row and column come from the index. For example, index 4 lands at row 1, column 1.
        boxes->addWidget(box, index / 3, index % 3);
        ++index;
        _switches.insert(s, box);
    }
    // A stretch in the fourth column keeps the three checkbox columns at their natural width on
    // the left.
    boxes->setColumnStretch(3, 1);
    lay->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* saveButton = new QPushButton(QStringLiteral("保存模板"), form);
    saveButton->setObjectName(QStringLiteral("templateSave"));
    Theme::setRole(saveButton, Theme::Role::PrimaryButton);
    saveButton->setCursor(Qt::PointingHandCursor);
    connect(saveButton, &QPushButton::clicked, this, &TemplateSettingsPage::save);
    _delete = new QPushButton(QStringLiteral("删除模板"), form);
    _delete->setObjectName(QStringLiteral("templateDelete"));
    _delete->setCursor(Qt::PointingHandCursor);
    Theme::setRole(_delete, Theme::Role::OutlineButton, Theme::Tone::On);
    // Deletion acts on the model's editing template. syncEditor hides this button and shows the
    // note instead whenever the model reports that the template cannot be deleted.
    connect(_delete, &QPushButton::clicked, _model, &TemplateSettingsModel::deleteTemplate);
    _defaultNote = new QLabel(QStringLiteral("(默认模板可修改但不可删除)"), form);
    _defaultNote->setObjectName(QStringLiteral("templateDefaultNote"));
    Theme::setRole(_defaultNote, Theme::Role::Hint);
    buttons->addWidget(saveButton);
    buttons->addWidget(_delete);
    buttons->addWidget(_defaultNote);
    buttons->addStretch(1);
    lay->addLayout(buttons);

    lay->addWidget(caption(QStringLiteral("预览效果:"), form));
    _preview = new WrappingLabel(form);
    _preview->setObjectName(QStringLiteral("templatePreview"));
    _preview->setTextFormat(Qt::RichText);
    _preview->setWordWrap(true);
    _preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Theme::setRole(_preview, Theme::Role::Preview);
    lay->addWidget(_preview);
    area->addWidget(form);
    // The stretch after the form keeps the form at the top of the edit area.
    area->addStretch(1);
    return _editArea;
}

void TemplateSettingsPage::rebuild() {
    // The list is rebuilt before the editor is synced, so both reflect the same model state.
    rebuildList();
    syncEditor();
}

void TemplateSettingsPage::rebuildList() {
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = _rows->takeAt(0)) {
        // Out of the tree at once (a click on it may still be on the stack), deleted later.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // The layout item is deleted now; only the widget waits for the event loop.
        delete item;
    }
    TemplateProvider* store = _model->templates();
    const TemplatePtr editing = _model->editingTemplate();
    for (const TemplatePtr& t : store->templates()) {
        // inUse marks the store's current template. This differs from the template being edited,
        // which gets the On tone.
        const bool inUse = t->id == store->currentTemplateId();
        // The row's callback holds the template pointer, so a tap selects the template the row was
        // built for.
        auto* row = new TemplateRow([this, t] { _model->selectForEdit(t); }, _rows->parentWidget());
        row->setObjectName(QStringLiteral("templateRow:") + t->id);
        row->setAccessibleName(t->name);
        Theme::setRole(row, Theme::Role::ListRow, t == editing ? Theme::Tone::On : Theme::Tone::None);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(10, 8, 4, 8);
        rl->setSpacing(8);
        auto* mark = new QLabel(row);
        mark->setObjectName(QStringLiteral("templateMark"));
        mark->setPixmap(inUse ? Icon::pixmap(QStringLiteral("check_circle"), Theme::accent, 20, devicePixelRatioF())
                              : Icon::pixmap(QStringLiteral("radio_button_unchecked"), Theme::muted, 20, devicePixelRatioF()));
        mark->setProperty("inUse", inUse);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(row);
        name->setObjectName(QStringLiteral("templateRowName"));
        Theme::setRole(name, inUse ? Theme::Role::Strong : Theme::Role::None);
        auto* sub = new QLabel(row);
        sub->setObjectName(QStringLiteral("templateRowSub"));
        Theme::setRole(sub, Theme::Role::Caption);
        // Long names and signatures end in an ellipsis inside the fixed list width.
        const int room = 180 - 10 - 20 - 8 - 8 - 30 - 4;
        name->setText(name->fontMetrics().elidedText(t->name, Qt::ElideRight, room));
        // A default template shows a default marker instead of its signature.
        const QString subText = t->isDefault ? QStringLiteral("(默认)") : t->signature;
        sub->setText(sub->fontMetrics().elidedText(subText, Qt::ElideRight, room));
        name->setToolTip(t->name);
        texts->addWidget(name);
        texts->addWidget(sub);
        auto* use = new IconButton(QStringLiteral("check"), QStringLiteral("使用此模板"), inUse ? Theme::accent : Theme::muted,
                                   20, row);
        use->setObjectName(QStringLiteral("templateUse:") + t->id);
        // The connection captures only the store and a copy of the id, not the row or the
        // template.
        const QString id = t->id;
        // Choosing the template in use goes to the store rather than the model; the list then
        // follows through the model's change notice.
        connect(use, &QToolButton::clicked, store, [store, id] { store->selectTemplate(id); });
        rl->addWidget(mark, 0, Qt::AlignVCenter);
        rl->addLayout(texts, 1);
        rl->addWidget(use, 0, Qt::AlignVCenter);
        _rows->addWidget(row);
    }
}

void TemplateSettingsPage::syncEditor() {
    // With no editing template, the empty hint shows and the form's fields keep whatever they last
    // held.
    const TemplatePtr t = _model->editingTemplate();
    _empty->setVisible(!t);
    _form->setVisible(bool(t));
    if (!t)
        return;
    const TemplateFields& f = _model->fields();
    _idLabel->setText(t->id);
    // Only differing texts are written back, so the caret stays where the player types.
    for (auto [edit, text] : {std::pair{_name, f.name}, std::pair{_signature, f.signature},
                              std::pair{_running, f.textInProgress}, std::pair{_won, f.textWin},
                              std::pair{_lost, f.textLose}})
        if (edit->text() != text)
            edit->setText(text);
    // Writing the remark with its signals blocked keeps its textChanged handler from copying the
    // same text back into the model.
    if (_remark->toPlainText() != f.remark) {
        const QSignalBlocker quiet(_remark);
        _remark->setPlainText(f.remark);
    }
    // The checkboxes are read from the stored template rather than the edited fields, with signals
    // blocked so setChecked does not call setSwitch.
    for (auto it = _switches.cbegin(); it != _switches.cend(); ++it) {
        const QSignalBlocker quiet(it.value());
        it.value()->setChecked(TemplateSettingsModel::switchOf(*t, it.key()));
    }
    // The delete button and the default note are driven by the same flag, so exactly one of them
    // shows.
    _delete->setVisible(_model->canDelete());
    _defaultNote->setVisible(!_model->canDelete());
    // The preview HTML is rebuilt from the model's preview text on each sync.
    _preview->setText(previewHtml(_model->preview()));
}

void TemplateSettingsPage::save() {
    const auto outcome = _model->saveTemplate();
    // An empty notice means there is nothing to report. Otherwise a success shows for 2 seconds in
    // the default colour and a failure for 3 seconds in the error colour.
    if (outcome.notice.isEmpty())
        return;
    Snackbar::show(this, outcome.notice, outcome.saved ? 2000 : 3000, outcome.saved ? Theme::noticeDefault : Theme::error);
}
