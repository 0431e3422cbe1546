#pragma once

#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextField.h"
#include "shell/UserNavViewController.h"

#include <QPointer>
#include <QVariantList>

// The appeal form "遗漏豆豆", scene "AppealViewController", presented by the drawer: the user picks
// the network that did not credit a task and types the app's name, and the form files a complaint
// with the points server.
class AppealViewController : public UserNavViewController {
    Q_OBJECT
public:
    static constexpr int noNetworkTag = 9999;

    explicit AppealViewController(QObject *parent = nullptr);
    ~AppealViewController() override;

    // getConfig: the open networks, one button each.
    void requestTask();
    void reDrawView();
    void goSelect(kit::Button *sender);
    void goSubmit(kit::Button *sender);
    void goBackNav(kit::Button *sender) override;

    // The outlets; asking for one loads the view.
    kit::View *buttonView();
    kit::View *textView();
    kit::TextField *appTextField();
    kit::Button *SubmitBtn();
    kit::Label *secondLabel();
    kit::Label *ExplainLabel();
    kit::ProgressHUD *HUD();
    kit::Button *selectBtn() const { return m_selectBtn; }
    QVariantList titleArr() const { return m_titleArr; }
    bool isLoading() const;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submitDidFinish(const QVariant &reply);
    void showAlert(const QString &message);

    QPointer<kit::ProgressHUD> m_HUD;
    QVariantList m_titleArr;
    QPointer<kit::Button> m_selectBtn;
    kit::Button *m_noSelection = nullptr;
    QPointer<kit::View> m_buttonView;
    QPointer<kit::View> m_textView;
    QPointer<kit::TextField> m_appTextField;
    QPointer<kit::Button> m_SubmitBtn;
    QPointer<kit::Label> m_secondLabel;
    QPointer<kit::Label> m_ExplainLabel;
    kit::http::RequestHandle m_configRequest;
    kit::http::RequestHandle m_submitRequest;
};
