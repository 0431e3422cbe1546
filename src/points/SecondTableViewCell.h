#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/TableViewCell.h"
#include "kit/text/Label.h"
#include "kit/text/TextView.h"

#include <QPointer>

// A gift row: the gift's name and how long it stays valid; expanded, the card's number and
// password, its tip and its link. The screens that show it fill it; it has no behaviour of its own.
class SecondTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static const QString identifier; // "SecondTableViewCell"
    static constexpr double rowHeight = 50;
    static constexpr double expandedRowHeight = 175;

    SecondTableViewCell();

    kit::Label *giftNameLabel() const { return m_giftNameLabel; }
    kit::Label *validTimeLabel() const { return m_validTimeLabel; }
    kit::View *bgView() const { return m_bgView; }
    kit::View *detailView() const { return m_detailView; }
    kit::TextView *accountTextView() const { return m_accountTextView; }
    kit::TextView *passTextView() const { return m_passTextView; }
    kit::Label *titleLabel() const { return m_titleLabel; }
    kit::Button *titleActionButton() const { return m_titleActionButton; }
    // "兑换<name>成功" in place of the card, for a gift without a card number; null when not shown.
    kit::Label *successLabel() const { return m_successLabel; }
    // Shows the card's fields, or instead only the success text (empty: the card's fields).
    void showSuccessText(const QString &text);

    // Set by the gift-progress screen: the gift still waits for its card, and its id.
    bool isRequest() const { return m_isRequest; }
    void setIsRequest(bool isRequest) { m_isRequest = isRequest; }
    QString ExchangeArrID() const { return m_ExchangeArrID; }
    void setExchangeArrID(const QString &id) { m_ExchangeArrID = id; }

private:
    QPointer<kit::Label> m_giftNameLabel;
    QPointer<kit::Label> m_validTimeLabel;
    QPointer<kit::View> m_bgView;
    QPointer<kit::View> m_detailView;
    QPointer<kit::TextView> m_accountTextView;
    QPointer<kit::TextView> m_passTextView;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::Button> m_titleActionButton;
    QPointer<kit::Label> m_successLabel;
    QList<QPointer<QWidget>> m_cardViews;
    bool m_isRequest = false;
    QString m_ExchangeArrID;
};
