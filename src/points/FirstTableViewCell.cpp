/*
 * Decides how a hub task row looks from one config entry and the finished counts. It also builds
 * the fixed 320-wide row that shows it: a name label, a centred count label, a rounded status
 * button and a separator line. A full-row button is laid on top to catch taps.
 */
#include "points/FirstTableViewCell.h"

#include "kit/core/Value.h"
#include "kit/view/Fonts.h"
#include "points/OfferWalls.h"

using namespace Qt::StringLiterals;

const QString FirstTableViewCell::identifier = u"FirstTableViewCell"_s;

namespace {

// The text form of a count; a missing one reads "0".
QString countText(const QVariant &value)
{
    // A missing value gives an empty string here, which becomes "0".
    const QString text = kit::stringValue(value);
    return text.isEmpty() ? u"0"_s : text;
}

} // namespace

TaskRowLook taskRowLook(const QVariant &entry, const QVariantMap &finishTask)
{
    TaskRowLook look;
    look.name = kit::stringValue(kit::valueAt(entry, u"name"_s));
    // Any status other than 1 starts closed.
    look.open = kit::intValue(kit::valueAt(entry, u"status"_s)) == 1;
    const QString adname = kit::stringValue(kit::valueAt(entry, u"adname"_s));
    // A network outside the known keys returns closed and with no count text, whatever its status.
    if (!OfferWalls::networkKeys.contains(adname)) {
        look.open = false;
        return look;
    }
    // For example, finished "6" and required "5" give "(6/5)", and since 6 >= 5 the row closes. A
    // missing required count reads "0", so then any finished count closes the row.
    const QString finished = countText(finishTask.value(adname));
    const QString required = countText(kit::valueAt(entry, u"task"_s));
    look.countText = u"(%1/%2)"_s.arg(finished, required);
    // Compared as integers, not strings, so "10" against "9" closes the row.
    if (kit::intValue(finished) >= kit::intValue(required))
        look.open = false;
    return look;
}

FirstTableViewCell::FirstTableViewCell() : kit::TableViewCell(Style::Default, identifier)
{
    setFrame(QRectF(0, 0, 320, rowHeight));
    setBackgroundColor(Qt::white);

    m_activityLabel = new kit::Label(QRectF(15, 0, 150, rowHeight), this);
    m_activityLabel->setFont(kit::systemFont(15));
    m_activityLabel->setTextColor(QColor(51, 51, 51));

    m_taskLabel = new kit::Label(QRectF(165, 0, 75, rowHeight), this);
    m_taskLabel->setFont(kit::systemFont(14));
    m_taskLabel->setTextColor(QColor(128, 128, 128));
    m_taskLabel->setTextAlignment(Qt::AlignHCenter);

    // The button sits at x 245. Its flexible left margin keeps it at the right edge when the row
    // widens.
    m_statueButton = new kit::Button(QRectF(245, 9, 60, 27), this);
    m_statueButton->setTitleFont(kit::systemFont(14));
    m_statueButton->setTitleColor(Qt::white);
    m_statueButton->setTitleColor(Qt::white, kit::ControlState::Disabled);
    m_statueButton->setCornerRadius(4);
    m_statueButton->setClipsToBounds(true);
    // The status button is not dimmed when disabled, so an ended row keeps its colours as set.
    m_statueButton->setAdjustsImageWhenDisabled(false);
    kit::setAutoresizingMask(m_statueButton, kit::FlexibleLeftMargin);

    auto *line = new kit::View(QRectF(15, rowHeight - 1, 305, 1), this);
    line->setBackgroundColor(QColor(229, 229, 229));
    kit::setAutoresizingMask(line, kit::FlexibleWidth);

    // The row's tap target, over everything.
    m_selectedButton = new kit::Button(QRectF(0, 0, 320, rowHeight), this);
    kit::setAutoresizingMask(m_selectedButton, kit::FlexibleWidth);
}
