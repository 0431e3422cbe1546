#pragma once

#include "exchange/MallPopup.h"
#include "kit/controls/Button.h"
#include "kit/text/MarkupLabel.h"

#include <QPointer>
#include <QVariantMap>

// The confirm dialog before an exchange: what the user is about to buy, an exchange button and a
// cancel button. The host connects both buttons. The item the dialog was opened for travels with
// it: the exchange buys that item, whatever the grid below shows by then.
class KXMallDialogViewController : public MallPopup {
    Q_OBJECT
public:
    explicit KXMallDialogViewController(QObject *parent = nullptr);

    // The outlets; asking for one loads the view.
    kit::View *alertContentView();
    kit::MarkupLabel *messageLabel();
    kit::Button *doExchangeButton();
    kit::Button *cancelButton();

    QVariantMap item() const { return m_item; }
    void setItem(const QVariantMap &item) { m_item = item; }

protected:
    void viewDidLoad() override;
    QList<kit::View *> panels() override;

private:
    QPointer<kit::View> m_alertContentView;
    QPointer<kit::MarkupLabel> m_messageLabel;
    QPointer<kit::Button> m_doExchangeButton;
    QPointer<kit::Button> m_cancelButton;
    QVariantMap m_item;
};
