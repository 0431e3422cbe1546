/*
 * A bottom panel for choosing how many flowers to give. loadView builds a full-screen dimming
 * button and parks the panel just below the screen, and viewDidLoad styles the five choice buttons
 * and wires every action. showAlertView reads the user's balance, retitles and enables the four
 * numbered buttons from choicesFor, selects the first and slides the panel up. Confirm hands the
 * count to confirmHandler, and like cancel and a background tap, slides the panel away and removes
 * the view. m_leaving makes all three ignore taps once leaving has begun.
 */
#include "video/play/SendFlowerAlertViewController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/view/Animation.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "user/UserInfo.h"

#include <algorithm>

using namespace Qt::StringLiterals;


namespace {

// Normal-state look of an unselected choice; selection swaps in the yellow background and the
// orange title.
const QColor kUnselectedBackground(214, 214, 214);
const QColor kUnselectedTitle(68, 68, 68);
const QColor kSelectedBackground(255, 253, 223);
const QColor kSelectedTitle(254, 160, 9);
const QColor kCountColor(222, 117, 24);

// The count label's text around the number; only the number between the two parts gets
// kCountColor.
const QString kCountPrefix = u"你拥有 "_s;
const QString kCountSuffix = u" 朵鲜花"_s;

kit::Button *makeButton(const QRectF &frame, const QString &title, QWidget *parent)
{
    auto *button = new kit::Button(frame, parent);
    button->setTitle(title);
    button->setTitleFont(kit::systemFont(16));
    return button;
}

} // namespace

// The first button is always enabled, even at 0 flowers. For example, 12 flowers give 1, 5, 10, 15
// with the last disabled.
SendFlowerAlertViewController::Choices SendFlowerAlertViewController::choicesFor(int flowers)
{
    Choices choices;
    if (flowers <= 19) {
        choices.counts = {1, 5, 10, 15};
        choices.enabled = {true, flowers > 4, flowers > 9, flowers > 14};
        return choices;
    }
    // For example, 35 gives a step of 5 (choices 5 to 20), 49 a step of 10 (10 to 40), 50 a step
    // of 10 and 100 a step of 20 (20 to 80).
    const int step = flowers <= 49 ? 5 * (flowers / 20) : 10 * (flowers / 40);
    choices.counts = {step, 2 * step, 3 * step, 4 * step};
    choices.enabled = {true, true, true, true};
    return choices;
}

kit::AttributedString SendFlowerAlertViewController::flowerCountText(int flowers)
{
    const QString number = QString::number(flowers);
    kit::AttributedString text(kCountPrefix + number + kCountSuffix);
    text.setFont(kit::systemFont(18));
    // Colours only the number. For 120 this is 3 characters starting right after the prefix.
    text.addColor(int(kCountPrefix.size()), int(number.size()), kCountColor);
    return text;
}

SendFlowerAlertViewController::SendFlowerAlertViewController(QObject *parent) : kit::ViewController(parent) {}

int SendFlowerAlertViewController::userFlowers()
{
    // Clamping keeps the int cast in range and caps 4 × step at 1,000,000,000, so the step
    // arithmetic stays within int.
    return int(std::clamp<qint64>(kit::intValue(UserInfo::sharedInfo().flower()), 0, 1000000000));
}

kit::Button *SendFlowerAlertViewController::flowerButton(int number) const
{
    // Buttons are numbered 1 to 5; any other number gives null.
    if (number < 1 || number > int(m_flowerButtons.size()))
        return nullptr;
    return m_flowerButtons[size_t(number - 1)];
}

// A dimmed screen with the panel below its bottom edge until it is shown.
void SendFlowerAlertViewController::loadView()
{
    const QSizeF size = kit::DeviceProfile::current().screenSize;
    auto *root = new kit::View(QRectF(QPointF(0, 0), size));
    setView(root);

    m_backgroundTapButton = new kit::Button(root->bounds(), root);
    m_backgroundTapButton->setBackgroundColor(QColor(0, 0, 0, 102));
    kit::setAutoresizingMask(m_backgroundTapButton, kit::FlexibleWidth | kit::FlexibleHeight);

    // The panel starts at y = screen height, just off the bottom. showAlertView slides it up by
    // kPanelHeight.
    m_alertView = new kit::View(QRectF(0, size.height(), size.width(), kPanelHeight), root);
    m_alertView->setBackgroundColor(Qt::white);
    m_sendFlowerAlertView = new kit::View(m_alertView->bounds(), m_alertView);
    kit::setAutoresizingMask(m_sendFlowerAlertView, kit::FlexibleWidth);

    m_flowerCountLabel = new kit::AttributedLabel(QRectF(15, 15, size.width() - 30, 30), m_sendFlowerAlertView);
    m_flowerCountLabel->setTextAlignment(Qt::AlignHCenter);

    const double gap = 8;
    // Five equal buttons fit between 15-point margins with four 8-point gaps. A 375-point screen
    // gives (375 − 30 − 32) / 5 = 62.6.
    const double width = (size.width() - 30 - 4 * gap) / 5;
    for (int i = 0; i < 5; ++i) {
        m_flowerButtons[size_t(i)] =
            makeButton(QRectF(15 + i * (width + gap), 65, width, 40), i == 4 ? u"全部"_s : QString(), m_sendFlowerAlertView);
    }
    // Cancel and confirm split the row. A 375-point screen gives (375 − 30 − 8) / 2 = 168.5 each.
    const double half = (size.width() - 30 - gap) / 2;
    m_cancelButton = makeButton(QRectF(15, 135, half, 44), u"取消"_s, m_sendFlowerAlertView);
    m_cancelButton->setTitleColor(kUnselectedTitle);
    m_cancelButton->setBackgroundImage(kit::imageFromColor(QColor(0xEE, 0xEE, 0xEE)));
    m_cancelButton->setCornerRadius(4);
    m_cancelButton->setClipsToBounds(true);
    m_confirmButton = makeButton(QRectF(15 + half + gap, 135, half, 44), u"赠送"_s, m_sendFlowerAlertView);
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setBackgroundImage(kit::imageFromColor(QColor(0xE8, 0x5A, 0x1E)));
    m_confirmButton->setCornerRadius(4);
    m_confirmButton->setClipsToBounds(true);
}

void SendFlowerAlertViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // Runs after loadView, so all five buttons exist. Pressing shows the selected background
    // through the Highlighted state.
    for (const QPointer<kit::Button> &button : m_flowerButtons) {
        button->setBackgroundImage(kit::imageFromColor(kUnselectedBackground), kit::ControlState::Normal);
        button->setBackgroundImage(kit::imageFromColor(kSelectedBackground), kit::ControlState::Highlighted);
        button->setTitleColor(kUnselectedTitle, kit::ControlState::Normal);
        button->setCornerRadius(2);
        button->setClipsToBounds(true);
        button->addTarget(this, &SendFlowerAlertViewController::selectFlowerButtonAction);
    }
    // From here on a button is always selected, which confirmButtonAction needs to read a title.
    m_lastButton = m_flowerButtons[0];
    markSelected(m_lastButton, true);
    // Background taps stay off until the slide-in finishes.
    m_backgroundTapButton->setEnabled(false);
    m_confirmButton->addTarget(this, &SendFlowerAlertViewController::confirmButtonAction);
    m_cancelButton->addTarget(this, &SendFlowerAlertViewController::cancelButtonAction);
    m_backgroundTapButton->addTarget(this, &SendFlowerAlertViewController::backgroundTapAction);
}

void SendFlowerAlertViewController::markSelected(kit::Button *button, bool selected)
{
    if (!button)
        return;
    button->setBackgroundImage(kit::imageFromColor(selected ? kSelectedBackground : kUnselectedBackground),
                               kit::ControlState::Normal);
    button->setTitleColor(selected ? kSelectedTitle : kUnselectedTitle, kit::ControlState::Normal);
}

void SendFlowerAlertViewController::showAlertView()
{
    kit::View *root = view();
    m_leaving = false;
    // Read on every show, so the label and choices follow the current balance.
    const int flowers = userFlowers();
    m_flowerCountLabel->setAttributedText(flowerCountText(flowers));

    const Choices choices = choicesFor(flowers);
    for (int i = 1; i < 4; ++i)
        m_flowerButtons[size_t(i)]->setEnabled(true);
    for (int i = 0; i < 4; ++i) {
        m_flowerButtons[size_t(i)]->setTitle(QString::number(choices.counts[size_t(i)]));
        m_flowerButtons[size_t(i)]->setEnabled(choices.enabled[size_t(i)]);
    }
    // At once rather than after a hop through another queue: a confirm in between would have
    // counted the previous choice under its new title.
    selectFlowerButtonAction(m_flowerButtons[0]);

    const double height = root->bounds().height();
    // Parks the panel below the bottom again first, so each show slides in from the same place.
    m_alertView->setFrame(QRectF(0, height, root->bounds().width(), kPanelHeight));
    m_backgroundTapButton->setEnabled(false);
    const QPointer<kit::View> panel = m_alertView;
    const QRectF shown(0, height - kPanelHeight, root->bounds().width(), kPanelHeight);
    kit::Animation::animate(
        this, kSlideDuration,
        [panel, shown] {
            if (panel)
                panel->setFrame(shown);
        },
        [this](bool) {
            if (m_backgroundTapButton)
                m_backgroundTapButton->setEnabled(true);
        });
}

void SendFlowerAlertViewController::dismissAlertView()
{
    kit::View *root = view();
    // Set before the animation starts, so taps on any button are ignored from now on; only
    // showAlertView clears it.
    m_leaving = true;
    const QPointer<kit::View> panel = m_alertView;
    QRectF hidden = m_alertView->frame();
    hidden.moveTop(root->bounds().height());
    kit::Animation::animate(
        this, kSlideDuration,
        [panel, hidden] {
            if (panel)
                panel->setFrame(hidden);
        },
        [this](bool) {
            if (m_backgroundTapButton)
                m_backgroundTapButton->setEnabled(false);
            // On completion the whole dimmed view, panel included, leaves its superview.
            kit::View::removeFromSuperview(view());
        });
}

void SendFlowerAlertViewController::selectFlowerButtonAction(kit::Button *sender)
{
    // Tapping the current selection or passing a null sender changes nothing.
    if (!sender || sender == m_lastButton)
        return;
    markSelected(sender, true);
    markSelected(m_lastButton, false);
    m_lastButton = sender;
}

void SendFlowerAlertViewController::confirmButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    // A second tap while the panel leaves would send twice.
    if (m_leaving)
        return;
    // The fifth button sends the whole balance as read at confirm time, for example 37. The others
    // send their title's number, so "10" sends 10.
    const int count = m_lastButton == m_flowerButtons[4] ? userFlowers() : m_lastButton->title().toInt();
    // Without a handler nothing is sent, but the panel still closes.
    if (confirmHandler)
        confirmHandler(count);
    dismissAlertView();
}

void SendFlowerAlertViewController::cancelButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_leaving)
        return;
    // Cancel closes the panel without calling confirmHandler.
    dismissAlertView();
}

void SendFlowerAlertViewController::backgroundTapAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (m_leaving)
        return;
    // A tap on the dimmed area behaves exactly like cancel.
    dismissAlertView();
}
