#pragma once

#include "exchange/MallPopup.h"
#include "kit/controls/Button.h"
#include "kit/text/Label.h"
#include "kit/text/MarkupLabel.h"

#include <QPointer>
#include <QVariantMap>

// The message pop-up of the mall: a text panel (that the points do not suffice, the exchange's
// result) or, after an exchange that yields a card, the card panel with its name, number, password,
// tip and link. The host connects the buttons. Each show brings its own panel to the front and
// hides the other, so a card never covers a later message and a message never a later card.
class KXMallMessageController : public MallPopup {
    Q_OBJECT
public:
    explicit KXMallMessageController(QObject *parent = nullptr);

    // The outlets; asking for one loads the view.
    kit::View *alertContentView();
    kit::MarkupLabel *messageLabel();
    kit::Button *confirmButton();
    kit::View *exchangeView();
    kit::Label *exchangeTitle();
    kit::Label *exchangeKey();
    kit::Label *exchangePass();
    kit::Label *exchangeWebTitle();
    kit::Button *exchangePushButton();
    kit::Button *cancelButton();

    // The text panel with the markup, in front.
    void showMessage(const QString &markup);
    // The card panel filled from the card ("name", "key", "pass", "tip", "url"), in front. The link
    // button is enabled when "canClick" reads as 1; the host connects it.
    void showCard(const QVariantMap &card);
    bool isShowingCard() const { return m_showingCard; }

protected:
    void viewDidLoad() override;
    QList<kit::View *> panels() override;

private:
    void bringToFront(kit::View *panel, kit::View *other);

    QPointer<kit::View> m_alertContentView;
    QPointer<kit::MarkupLabel> m_messageLabel;
    QPointer<kit::Button> m_confirmButton;
    QPointer<kit::View> m_exchangeView;
    QPointer<kit::Label> m_exchangeTitle;
    QPointer<kit::Label> m_exchangeKey;
    QPointer<kit::Label> m_exchangePass;
    QPointer<kit::Label> m_exchangeWebTitle;
    QPointer<kit::Button> m_exchangePushButton;
    QPointer<kit::Button> m_cancelButton;
    bool m_showingCard = false;
};
