#pragma once

#include "kit/text/Label.h"
#include "shell/UserNavViewController.h"

#include <QPointer>

// The customer-service page of the mall's more menu: how to reach the site's service desk.
class ConnectViewController : public UserNavViewController {
    Q_OBJECT
public:
    explicit ConnectViewController(QObject *parent = nullptr);

    kit::Label *contactLabel();
    void goBackNav(kit::Button *sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<kit::Label> m_contactLabel;
};
