#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

// What a task row of the hub shows for one "third" entry of the config and the finished counts.
struct TaskRowLook {
    QString name;
    bool open = false;      // "进入", enabled; otherwise "结束", disabled, and the wall cannot open
    QString countText;      // "(finished/required)"; empty for a network outside the eight
};

// Status 1 is open and 2 ended; for one of the eight networks the counts are shown, a missing
// finished count as "0", and a row whose finished count reaches the required one (compared as
// numbers: 6 of 5 too) is ended. Any other status, or a network outside the eight, shows ended:
// such a row has no wall to open.
TaskRowLook taskRowLook(const QVariant &entry, const QVariantMap &finishTask);

// The hub's task row: the network's name, the counts, the status button and, over the whole row,
// the button that opens the wall. The hub fills it.
class FirstTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString identifier; // "FirstTableViewCell"
    static constexpr double rowHeight = 45;

    FirstTableViewCell();

    kit::Label *activityLabel() const { return m_activityLabel; }
    kit::Label *taskLabel() const { return m_taskLabel; }
    kit::Button *statueButton() const { return m_statueButton; }
    kit::Button *selectedButton() const { return m_selectedButton; }

private:
    QPointer<kit::Label> m_activityLabel;
    QPointer<kit::Label> m_taskLabel;
    QPointer<kit::Button> m_statueButton;
    QPointer<kit::Button> m_selectedButton;
};
