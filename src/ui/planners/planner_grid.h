#pragma once
#include "theme/roles.h"
#include "planners/planner.h"

#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <functional>

class PlannerProvider;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTimer;
class Spinner;
class IconButton;

QColor plannerStateColor(PlannerColorState s);
// The same colour as a style tone, for widgets the style table paints.
Theme::Tone plannerStateTone(PlannerColorState s);

// The cards, painted in one pass: a burst of live updates costs one repaint of one widget.
class PlannerCardsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 58;
    static constexpr int kGap = 6;

    explicit PlannerCardsView(QWidget* parent = nullptr);
    void setPlanners(QList<Planner> planners, bool favoritesMode);
    const QList<Planner>& planners() const { return _planners; }
    static int columnsFor(int width); // (width - 16) / 130, clamped to 2..10
    int columns() const { return columnsFor(width()); }
    QRect cardRect(int index) const;
    int indexAt(const QPoint& p) const;
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

    // The card the keyboard acts on (-1: none).
    int currentIndex() const { return _current; }

Q_SIGNALS:
    void tapped(const Planner& p);
    // Long press, the context menu and the space key all ask to flip the subscription.
    void toggleSubscribeRequested(const Planner& p);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    struct PaintKit; // fonts, metrics and icons made once per paint, not once per card
    void paintCard(class QPainter& p, const Planner& planner, const QRect& r, const PaintKit& kit) const;

    QList<Planner> _planners;
    bool _favorites = false;
    QPixmap _star, _wand;
    // Laid-out texts keyed by font role and text: shaping CJK text is the costly part of a paint.
    mutable QHash<QString, QStaticText> _texts;
    // Card backgrounds by state, marker and size: blitting beats re-filling antialiased shapes.
    mutable QHash<quint64, QPixmap> _backgrounds;
    // The text cut to `maxWidth` with an ellipsis, laid out once.
    const QStaticText& staticText(const QString& text, const QFont& font, int role, int maxWidth) const;
    QTimer* _pressTimer;
    int _pressIndex = -1;
    bool _longFired = false;
    int _current = -1;
};

// The planner list of the planner page and the favourites page.
class PlannerGrid : public QWidget {
    Q_OBJECT
public:
    PlannerGrid(PlannerProvider* provider, std::function<void(const Planner&)> onTap, QWidget* parent = nullptr);
    PlannerCardsView* cards() const { return _cards; }
    void toggleSubscribe(const Planner& planner);
    // Shows only planners whose name contains the text (case-insensitive); empty shows all.
    void setNameFilter(const QString& text);

private:
    void rebuild();

    PlannerProvider* _provider;
    std::function<void(const Planner&)> _onTap;
    QStackedLayout* _stack;
    Spinner* _loadingSpinner;
    QWidget* _errorView;
    QLabel* _errorText;
    QWidget* _listView;
    QCheckBox* _onlySubscribed;
    IconButton* _refresh;
    Spinner* _refreshSpinner;
    PlannerCardsView* _cards;
    QWidget* _empty;
    QLabel* _emptyIcon;
    QLabel* _emptyText;
    QLabel* _emptyHint;
    QString _nameFilter;
};
