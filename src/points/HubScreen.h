#pragma once

#include "kit/controls/Button.h"
#include "kit/screens/ViewController.h"
#include "kit/view/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class FirstTableViewCell;

// What the offer-wall hub and its gift-progress twin share: the tab buttons, the task entries of
// the config, the task rows' status, the edition's colours and the way back.
namespace HubScreen {

constexpr int firstTabTag = 500;

// One button per title across the width of parent at y, tagged 500 on, with the app's tab
// colours ("btmColor" and, selected, "btmColor2"); the first is selected.
QList<kit::Button *> makeTabButtons(kit::View *parent, const QStringList &titles, double y, double height);
// The previous tab goes back to normal (orange), the tapped one is selected (purple).
void selectTab(QPointer<kit::Button> &selectBtn, kit::Button *sender);

// The "ios"."third" entries of a config reply whose "status" is not 0, in server order.
QVariantList openTaskEntries(const QVariant &config);

// The edition's colour of the key; an edition without a colour dictionary takes the default ones.
QColor color(const QVariantMap &colorDic, const QString &key);

// A task row's status button: "进入" in the edition's colours and the row's button enabled, or
// "结束" greyed out with the row's button disabled, so the row cannot open its wall.
void showTaskStatus(FirstTableViewCell *cell, bool open, const QVariantMap &colorDic);

// A presented screen dismisses itself; a pushed one on top of its stack shows the floating
// get-coins view again and pops. A screen no longer on top (or no longer presented) does nothing,
// so it never takes down the screen beneath it.
void leave(kit::ViewController *screen, bool isPresent);

} // namespace HubScreen
