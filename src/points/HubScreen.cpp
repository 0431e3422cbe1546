/*
 * Holds the helpers that the offer-wall hub and its gift-progress twin both call: building and
 * switching the tab buttons, picking open task entries out of a config reply, resolving edition
 * colours, styling a task row's status button and leaving the screen. The functions keep no state
 * of their own; the tab selection lives in the caller's pointer, which selectTab updates. Colours
 * fall back to a built-in dictionary when the edition supplies none.
 */
#include "points/HubScreen.h"

#include "config/AppConfig.h"
#include "kit/core/Value.h"
#include "kit/screens/NavigationController.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "points/FirstTableViewCell.h"
#include "shell/CustomTabViewController.h"

using namespace Qt::StringLiterals;

namespace HubScreen {

namespace {

// Colours of an edition without its own dictionary in "JFQ_NewColor.plist".
const QVariantMap kDefaultColors{
    {u"taskTitleColor"_s, u"#3A3A3A"_s},       {u"taskTitleFontColor"_s, u"#FFFFFF"_s},
    {u"ruleFontColor"_s, u"#555555"_s},        {u"taskEnableNormalColor"_s, u"#E8553A"_s},
    {u"taskEnableSelectColor"_s, u"#B8402B"_s}, {u"giftFontColor"_s, u"#333333"_s},
    {u"giftSelectColor"_s, u"#F3E1C8"_s},      {u"giftNormalColor"_s, u"#FAF5EE"_s},
    {u"taskProgressLabelColor"_s, u"#E8553A"_s},
};

} // namespace

QList<kit::Button *> makeTabButtons(kit::View *parent, const QStringList &titles, double y, double height)
{
    QList<kit::Button *> buttons;
    // Each button gets an equal share of the parent's width; the max with 1 keeps an empty title
    // list from dividing by zero. A 320-wide parent with 4 titles gives buttons 80 wide at x 0,
    // 80, 160 and 240, tagged 500 to 503.
    const double width = parent->frame().width() / std::max<qsizetype>(1, titles.size());
    const QPixmap selected = kit::imageFromColor(kit::colorFromHex(AppConfig::string(u"btmColor2"_s)));
    const QPixmap normal = kit::imageFromColor(kit::colorFromHex(AppConfig::string(u"btmColor"_s)));
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new kit::Button(QRectF(width * i, y, width, height), parent);
        button->setTag(firstTabTag + i);
        button->setTitle(titles.at(i));
        button->setTitleFont(kit::systemFont(15));
        button->setTitleColor(Qt::white);
        button->setBackgroundImage(selected, kit::ControlState::Selected);
        button->setBackgroundImage(normal, kit::ControlState::Normal);
        button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Center);
        button->setContentVerticalAlignment(kit::ContentVerticalAlignment::Center);
        const QMarginsF insets = button->titleEdgeInsets();
        // The title is pushed 5 points down while its left inset is kept.
        button->setTitleEdgeInsets(kit::edgeInsets(5, insets.left(), 0, 0));
        button->setSelected(i == 0);
        buttons.append(button);
    }
    return buttons;
}

void selectTab(QPointer<kit::Button> &selectBtn, kit::Button *sender)
{
    // The previous button may be gone or never set; then only the tapped one changes.
    if (selectBtn) {
        selectBtn->setSelected(false);
        selectBtn->setBackgroundColor(QColor(255, 165, 0));
    }
    selectBtn = sender;
    sender->setSelected(true);
    sender->setBackgroundColor(QColor(128, 0, 128));
}

QVariantList openTaskEntries(const QVariant &config)
{
    QVariantList entries;
    // Entries come from the "third" list under "ios", and order is kept as they appear there.
    for (const QVariant &entry : kit::listValue(kit::valueAtPath(config, {u"ios"_s, u"third"_s})))
        if (kit::intValue(kit::valueAt(entry, u"status"_s)) != 0)
            entries.append(entry);
    return entries;
}

QColor color(const QVariantMap &colorDic, const QString &key)
{
    // The fallback applies only when the whole dictionary is empty, not key by key.
    const QVariantMap &colors = colorDic.isEmpty() ? kDefaultColors : colorDic;
    return kit::colorFromHex(kit::stringValue(colors.value(key)));
}

void showTaskStatus(FirstTableViewCell *cell, bool open, const QVariantMap &colorDic)
{
    kit::Button *status = cell->statueButton();
    if (open) {
        status->setBackgroundImage(kit::imageFromColor(color(colorDic, u"taskEnableNormalColor"_s)));
        status->setBackgroundImage(kit::imageFromColor(color(colorDic, u"taskEnableSelectColor"_s)),
                                   kit::ControlState::Highlighted);
        status->setTitle(u"进入"_s);
        status->setEnabled(true);
        status->setBackgroundColor(Qt::transparent);
    } else {
        // Clearing both images lets the grey background colour show through on a closed task.
        status->setBackgroundImage(QPixmap());
        status->setBackgroundImage(QPixmap(), kit::ControlState::Highlighted);
        status->setTitle(u"结束"_s);
        status->setEnabled(false);
        status->setBackgroundColor(QColor(162, 162, 162));
    }
    // The row's own button follows the status, so a closed task cannot be opened from its row.
    cell->selectedButton()->setEnabled(open);
}

void leave(kit::ViewController *screen, bool isPresent)
{
    if (!screen)
        return;
    // A presented screen never pops, even if it also sits in a navigation stack.
    if (isPresent) {
        kit::ViewController *presenter = screen->presentingViewController();
        // A dismissal already under way is not started a second time.
        if (presenter && !screen->isBeingDismissed())
            presenter->dismissViewController(true);
        return;
    }
    kit::NavigationController *nav = screen->navigationController();
    if (!nav || nav->topViewController() != screen)
        return;
    // The floating get-coins view is shown again before the pop.
    CustomTabViewController::setGetKavelCoinViewHidden(screen, false);
    nav->popViewController(true);
}

} // namespace HubScreen
