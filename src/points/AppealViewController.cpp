/*
 * Runs the appeal form. viewDidLoad builds a white strip of network buttons above a text view that
 * holds the name field, the submit button and the explanation, then starts the config request. The
 * reply fills m_titleArr, and reDrawView makes one button per entry, using the entry's index as
 * the button's tag. It then sizes the strip to fit and moves the text view below it. goSelect
 * keeps a single selected button. goSubmit checks the choice and the typed name, then sends the
 * complaint, and submitDidFinish reads the site's code from the reply.
 */
#include "points/AppealViewController.h"

#include "common/KXCommon.h"
#include "config/Share.h"
#include "kit/core/Value.h"
#include "kit/overlays/AlertView.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "net/KXADSupport.h"
#include "net/PointsAPI.h"
#include "net/SiteClient.h"
#include "net/SiteReply.h"
#include "points/HubScreen.h"
#include "points/OfferWalls.h"

#include <QEvent>

using namespace Qt::StringLiterals;

AppealViewController::AppealViewController(QObject *parent) : UserNavViewController(parent) {}

AppealViewController::~AppealViewController()
{
    // Both requests are cancelled while the controller is still whole, so neither callback runs
    // during destruction.
    m_configRequest.cancel();
    m_submitRequest.cancel();
    // The placeholder button has no parent, so nothing else deletes it.
    delete m_noSelection;
}

kit::View *AppealViewController::buttonView()
{
    // Calling view() first makes sure viewDidLoad has created the outlet; before that the pointer
    // is null.
    view();
    return m_buttonView;
}

kit::View *AppealViewController::textView()
{
    view();
    return m_textView;
}

kit::TextField *AppealViewController::appTextField()
{
    view();
    return m_appTextField;
}

kit::Button *AppealViewController::SubmitBtn()
{
    view();
    return m_SubmitBtn;
}

kit::Label *AppealViewController::secondLabel()
{
    view();
    return m_secondLabel;
}

kit::Label *AppealViewController::ExplainLabel()
{
    view();
    return m_ExplainLabel;
}

kit::ProgressHUD *AppealViewController::HUD()
{
    view();
    return m_HUD;
}

bool AppealViewController::isLoading() const
{
    return m_configRequest.isActive() || m_submitRequest.isActive();
}

void AppealViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    kit::View *root = view();
    root->setBackgroundColor(QColor(0xF5, 0xF5, 0xF5));
    // The filter sees presses on the root view so that eventFilter can close the keyboard.
    root->installEventFilter(this);
    const double width = root->frame().width();

    m_buttonView = new kit::View(QRectF(0, 0, width, 10), root);
    m_buttonView->setBackgroundColor(Qt::white);
    kit::setAutoresizingMask(m_buttonView, kit::FlexibleWidth);

    // y 15 is the strip's initial height of 10 plus the 5-point gap that reDrawView also leaves.
    m_textView = new kit::View(QRectF(0, 15, width, root->frame().height() - 15), root);
    kit::setAutoresizingMask(m_textView, kit::FlexibleWidth);
    m_secondLabel = new kit::Label(QRectF(15, 8, width - 30, 20), m_textView);
    m_secondLabel->setFont(kit::systemFont(14));
    m_secondLabel->setTextColor(QColor(0x55, 0x55, 0x55));
    m_secondLabel->setText(u"没有给豆豆的应用名称："_s);
    m_appTextField = new kit::TextField(QRectF(15, 34, width - 30, 36), m_textView);
    m_appTextField->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    m_appTextField->setPlaceholder(u"例如：卡维尔视频"_s);
    m_appTextField->setReturnKeyType(kit::TextField::ReturnKeyType::Done);
    m_appTextField->setShouldReturn([this](kit::TextField *) {
        kit::endEditing(view());
        return true;
    });
    m_SubmitBtn = new kit::Button(QRectF(15, 84, width - 30, 40), m_textView);
    m_SubmitBtn->setTitle(u"提交"_s);
    m_SubmitBtn->setTitleFont(kit::boldSystemFont(16));
    m_SubmitBtn->setTitleColor(Qt::white);
    m_SubmitBtn->setBackgroundImage(kit::imageFromColor(QColor(15, 108, 252)));
    m_SubmitBtn->setCornerRadius(4);
    m_SubmitBtn->setClipsToBounds(true);
    m_SubmitBtn->addTarget(this, &AppealViewController::goSubmit);
    m_ExplainLabel = new kit::Label(QRectF(15, 136, width - 30, 90), m_textView);
    m_ExplainLabel->setFont(kit::systemFont(13));
    m_ExplainLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    m_ExplainLabel->setNumberOfLines(0);
    m_ExplainLabel->setText(u"完成了任务却没有拿到豆豆？选择任务所在的任务墙，填写应用的名称后提交，我们核实后会为你补发豆豆。"_s);

    m_HUD = new kit::ProgressHUD(root);
    m_HUD->setLabelText(u"加载中"_s);
    setNavLeftModel(0);
    setNavTitle(u"遗漏豆豆"_s);
    // The unparented placeholder is tagged noNetworkTag and is never shown. It stands as the
    // selection until the user taps a real button, so goSubmit reports that nothing is chosen.
    m_noSelection = new kit::Button;
    m_noSelection->setTag(noNetworkTag);
    m_selectBtn = m_noSelection;
    m_titleArr.clear();
    // The request is sent last because its callbacks use m_HUD and m_buttonView.
    requestTask();
}

bool AppealViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A touch anywhere on the form puts the keyboard away.
    if (watched == view() && event->type() == QEvent::MouseButtonPress)
        kit::endEditing(view());
    return UserNavViewController::eventFilter(watched, event);
}

void AppealViewController::requestTask()
{
    HUD()->show(true);
    m_configRequest = KXCommon::sharedCommon().requestGETInViewController(
        this, PointsAPI::getConfigURL(Share::sharedShare().appID_new()),
        [this](const kit::http::Response &, const QVariant &json) {
            m_HUD->hide(true);
            m_titleArr.clear();
            // Only widget children are deleted, which removes the buttons from an earlier load. If
            // the selected button is among them, m_selectBtn turns null and goSubmit treats that
            // as no choice.
            const QObjectList buttons = m_buttonView->children();
            for (QObject *child : buttons)
                if (child->isWidgetType())
                    delete child;
            // A reply that is not a map leaves the list empty, so reDrawView shrinks the strip to
            // 10.
            if (kit::isMap(json))
                m_titleArr = HubScreen::openTaskEntries(json);
            reDrawView();
        },
        [this](const kit::http::Response &, const kit::http::Error &) {
            m_HUD->hide(true);
            // A failed config request closes the form; the user cannot appeal without the list of
            // networks.
            goBackNav(nullptr);
            (new kit::AlertView(u"提示"_s, u"网络请求异常"_s, u"确定"_s))->show();
        });
}

void AppealViewController::reDrawView()
{
    for (int i = 0; i < m_titleArr.size(); ++i) {
        // Buttons are laid out in two columns 150 apart and rows 40 apart. For example, i = 3
        // gives x 155 and y 50. They are 155 wide, so neighbouring columns overlap by 5.
        auto *button = new kit::Button(QRectF(5 + 150 * (i % 2), 10 + 40 * (i / 2), 155, 30), m_buttonView);
        button->setTag(i);
        button->setTitleFont(kit::systemFont(15));
        button->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
        button->setTitle(kit::stringValue(kit::valueAt(m_titleArr.at(i), u"name"_s)));
        button->setImageNamed(u"app_deselected.png"_s);
        button->setImageNamed(u"app_selected.png"_s, kit::ControlState::Selected);
        button->setTitleColor(Qt::black);
        button->setTitleEdgeInsets(kit::edgeInsets(0, 6, 0, 0));
        button->addTarget(this, &AppealViewController::goSelect);
        button->show();
    }
    // The strip's height is the lowest button bottom plus 10, and never less than 10. With three
    // entries the second row ends at 80, so the height is 90, the text view's top becomes 95, and
    // its height is the view's height minus 95.
    double height = 10;
    for (QObject *child : m_buttonView->children())
        if (auto *button = qobject_cast<kit::Button *>(child))
            height = std::max(height, kit::frameOf(button).bottom() + 10);
    QRectF frame = m_buttonView->frame();
    frame.setHeight(height);
    m_buttonView->setFrame(frame);
    const double top = frame.bottom() + 5;
    QRectF text = m_textView->frame();
    m_textView->setFrame(QRectF(text.x(), top, text.width(), view()->frame().height() - top));
}

void AppealViewController::goSelect(kit::Button *sender)
{
    if (!sender)
        return;
    // The previous selection, which may be the placeholder, is reset before the new one is marked.
    if (m_selectBtn) {
        m_selectBtn->setSelected(false);
        m_selectBtn->setBackgroundColor(Qt::white);
        m_selectBtn->setTitleColor(Qt::black);
    }
    m_selectBtn = sender;
    sender->setSelected(true);
    // The blue title colour applies only in the selected state, which is why the reset above
    // restores black directly.
    sender->setTitleColor(QColor(15, 108, 252), kit::ControlState::Selected);
}

void AppealViewController::showAlert(const QString &message)
{
    (new kit::AlertView(u"提示"_s, message, u"确定"_s))->show();
}

void AppealViewController::goSubmit(kit::Button *sender)
{
    Q_UNUSED(sender)
    HUD()->show(true);
    // A null selection counts the same as the placeholder. The range check also rejects a tag left
    // over from a longer list.
    const int chosen = m_selectBtn ? m_selectBtn->tag() : noNetworkTag;
    if (chosen == noNetworkTag || chosen < 0 || chosen >= m_titleArr.size()) {
        showAlert(u"请选择没有豆豆的坏蛋"_s);
        m_HUD->hide(true);
        return;
    }
    const QString content = m_appTextField->text();
    // The HUD was shown before these checks, so each early return hides it again.
    if (content.isEmpty()) {
        showAlert(u"请填写没有豆豆的应用"_s);
        m_HUD->hide(true);
        return;
    }
    // A second tap while a submission is in flight sends nothing.
    if (m_submitRequest.isActive())
        return;
    // The complaint carries the app id, the device udid, the typed name and the chosen entry's
    // "adname"; the button itself shows "name".
    m_submitRequest = SiteClient::send(
        this,
        PointsAPI::complaintRequest(Share::sharedShare().appID_new(), KXADSupport::shareADSupport().udid(), content,
                                    kit::stringValue(kit::valueAt(m_titleArr.at(chosen), u"adname"_s))),
        [this](const kit::http::Response &response) { submitDidFinish(response.value); },
        [this](const kit::http::Response &, const kit::http::Error &) {
            m_HUD->hide(true);
            showAlert(u"提交失败，请重新再试试吧！"_s);
        });
}

void AppealViewController::submitDidFinish(const QVariant &reply)
{
    m_HUD->hide(true);
    // Only an explicit code 0 counts as success, and only then is the field cleared for another
    // appeal.
    if (SiteReply(reply).ok()) {
        m_appTextField->setText(QString());
        showAlert(u"提交成功，我们会尽快处理！"_s);
        return;
    }
    showAlert(u"提交失败，请重新再试试吧！"_s);
}

void AppealViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    if (presentingViewController() && !isBeingDismissed())
        dismissViewController(true);
}
