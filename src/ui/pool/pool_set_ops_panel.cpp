/*
 * Builds the set-operation panel: a header with either its own comparison choice or a hint when
 * the host decides the comparison, a toggle that shows or hides the body, the B field, four
 * operation buttons and a result line. apply reads A through the host, B from the field, and hands
 * the result back through the host's replacePool.
 */
#include "pool/pool_set_ops_panel.h"

#include "components/button.h"
#include "pool/pool_widgets.h"
#include "theme/roles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Height of the B field in text lines: with a line spacing of 18 px the field is 18 × 3 + 14 = 68
// px tall.
constexpr int kBLines = 3;

} // namespace

PoolSetOpsPanel::PoolSetOpsPanel(Host host, QWidget* parent) : QWidget(parent), _host(std::move(host)) {
    setObjectName(u"poolSetOps"_s);
    Theme::setRole(this, Theme::Role::Band, Theme::Tone::On);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->addWidget(PoolUi::label(u"大底运算（A = 上方大底）"_s, Theme::Role::Strong, this), 1);
    // The combo exists only when the host gives no mode function, and each item stores its
    // PoolCompare value as an int that apply reads back; this is why _mode can stay null.
    if (!_host.mode) {
        _mode = new QComboBox(this);
        _mode->setObjectName(u"setOpsMode"_s);
        _mode->setAccessibleName(u"比较方式"_s);
        _mode->addItem(PoolSetOps::compareLabel(PoolCompare::Direct), int(PoolCompare::Direct));
        _mode->addItem(PoolSetOps::compareLabel(PoolCompare::Group), int(PoolCompare::Group));
        head->addWidget(_mode);
    } else {
        head->addWidget(PoolUi::label(u"按验证方式比较"_s, Theme::Role::Hint, this));
    }
    auto* toggle = makeButton(QString(), Theme::Role::LinkButton, this, u"setOpsToggle"_s);
    head->addWidget(toggle);
    lay->addLayout(head);

    _body = new QWidget(this);
    auto* bodyLay = new QVBoxLayout(_body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    bodyLay->setSpacing(6);
    lay->addWidget(_body);
    // A click opens the body when it is hidden and closes it otherwise; the starting state comes
    // from the host's collapsed flag.
    const auto setOpen = [this, toggle](bool open) {
        _body->setVisible(open);
        toggle->setText(open ? u"收起"_s : u"展开"_s);
    };
    connect(toggle, &QPushButton::clicked, this, [this, setOpen] { setOpen(_body->isHidden()); });
    setOpen(!_host.collapsed);

    _b = PoolUi::poolField(u"poolB"_s, u"大底 B：粘贴第二组号码（空格/换行/逗号分隔）"_s, _body);
    _b->setFixedHeight(_b->fontMetrics().lineSpacing() * kBLines + 14);
    bodyLay->addWidget(_b);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (PoolSetOp op :
         {PoolSetOp::Intersection, PoolSetOp::Union, PoolSetOp::Difference, PoolSetOp::SymmetricDifference}) {
        QPushButton* b = makeButton(PoolSetOps::opLabel(op), Theme::Role::SecondaryButton, _body,
                                    u"setOp:"_s + PoolSetOps::opKey(op));
        connect(b, &QPushButton::clicked, this, [this, op] { apply(op); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    bodyLay->addLayout(buttons);

    _counts = PoolUi::label(u"结果放回上方大底"_s, Theme::Role::Text, _body);
    _counts->setObjectName(u"setOpsCounts"_s);
    _counts->setWordWrap(true);
    bodyLay->addWidget(_counts);
}

void PoolSetOpsPanel::apply(PoolSetOp op) {
    // The mode is read anew on every call: from the host when it gives one, otherwise from the
    // combo.
    const PoolCompare mode = _host.mode ? _host.mode() : PoolCompare(_mode->currentData().toInt());
    const PoolSetOutcome out = PoolSetOps::apply(_host.pool(), _b->toPlainText(), op, mode);
    // A refusal is shown in the Error tone and the main pool is left unchanged.
    if (out.refusal) {
        _counts->setText(*out.refusal);
        Theme::setTone(_counts, Theme::Tone::Error);
        return;
    }
    // On success the result replaces A, the line shows the operation's label with the counts, and
    // the tone goes back to None.
    _host.replacePool(out.text);
    _counts->setText(PoolSetOps::opLabel(op) + u"："_s + out.countsText());
    Theme::setTone(_counts, Theme::Tone::None);
}
