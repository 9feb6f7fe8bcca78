#pragma once
#include "filters/filter_catalog.h"
#include "filters/filter_presets.h"
#include "filters/filter_state.h"
#include "components/tool_dialog.h"

#include <QFutureWatcher>
#include <functional>
#include <optional>

class Preferences;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class FilterResultView;
class SectionFrame;
class Spinner;

// The body every number filter shares inside the tool frame: option sections in one or two columns, the
// result box and the action row. The size decides the sections (FilterCatalog); the state and the
// texts live in FilterState. The five-star walk runs on a worker thread, one walk at a time.
class FilterDialog : public ToolDialog {
    Q_OBJECT
public:
    using Walker = std::function<FilterResult(const FilterCriteria&)>;
    static constexpr int kWalkDelayMs = 50; // lets the waiting state reach the screen first

    FilterDialog(int size, Preferences& prefs, QWidget* parent = nullptr);
    ~FilterDialog() override;

    int size() const { return _state.size(); }
    const FilterState& state() const { return _state; }
    const FilterLayout& currentLayout() const { return _layout; }
    FilterPresets& presets() { return _presets; }
    bool walksOffThread() const { return _async; }
    // The walk itself; tests put a slower one in to watch the waiting state.
    void setWalker(Walker walker) { _walker = std::move(walker); }
    // A panel above the sections, scrolling with them (the back-test).
    void addPanel(QWidget* panel);

    void generate();
    void generateInverse();
    void resetAll();
    void convertToHunxuan();
    void copyResult();
    void openPresets();

Q_SIGNALS:
    void resultChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct OptionBox {
        FilterOptionSet set;
        int option;
        QCheckBox* box;
    };

    void addPresetsButton();
    SectionFrame* buildSection(const FilterSectionInfo& info, QWidget* parent);
    QWidget* buildOptionRow(const FilterOptionRow& row, const QString& sectionTitle, QWidget* parent,
                            QHBoxLayout* buttonsAt);
    QWidget* buildCodeFields(const FilterSectionInfo& info, QWidget* parent);
    QWidget* buildResultBox(QWidget* parent);
    void addActionButtons();
    void relayout(bool force = false);
    void syncOptions();
    void refreshResult();
    void run(FilterAction action);
    void startWalk(const FilterWalk& walk);
    void onWalkFinished();

    FilterState _state;
    FilterPresets _presets;
    const bool _async;
    Walker _walker;
    FilterLayout _layout;

    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _left = nullptr;
    QVBoxLayout* _right = nullptr;
    QHBoxLayout* _columns = nullptr;
    QVBoxLayout* _beside = nullptr;
    QVBoxLayout* _below = nullptr;
    QList<QWidget*> _sections; // in the one-column order
    QList<int> _sectionColumns;
    QList<OptionBox> _boxes;
    QList<std::pair<FilterCodeField, QLineEdit*>> _codeEdits;

    QWidget* _resultBox = nullptr;
    QLabel* _count = nullptr;
    QStackedWidget* _resultStack = nullptr;
    QLabel* _hint = nullptr;
    FilterResultView* _view = nullptr;
    Spinner* _spinner = nullptr;
    QLabel* _status = nullptr;

    QPushButton* _generateBtn = nullptr;
    QPushButton* _inverseBtn = nullptr;
    QPushButton* _resetBtn = nullptr;
    QPushButton* _groupBtn = nullptr;
    QPushButton* _copyBtn = nullptr;

    QFutureWatcher<FilterResult> _watcher;
    quint64 _runningToken = 0;
    std::optional<FilterWalk> _queued; // asked for while a dropped walk still runs
};

// The four sizes, opened from the tool menu.
class ErxingSuoshuiDialog : public FilterDialog {
    Q_OBJECT
public:
    explicit ErxingSuoshuiDialog(Preferences& prefs, QWidget* parent = nullptr);
};

class SanxingSuoshuiDialog : public FilterDialog {
    Q_OBJECT
public:
    explicit SanxingSuoshuiDialog(Preferences& prefs, QWidget* parent = nullptr);
};

class SixingSuoshuiDialog : public FilterDialog {
    Q_OBJECT
public:
    explicit SixingSuoshuiDialog(Preferences& prefs, QWidget* parent = nullptr);
};

class WuxingSuoshuiDialog : public FilterDialog {
    Q_OBJECT
public:
    explicit WuxingSuoshuiDialog(Preferences& prefs, QWidget* parent = nullptr);
};
