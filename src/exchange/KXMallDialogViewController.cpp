/*
 * Builds the exchange confirm dialog's panel, message label and two buttons in code when the view
 * loads. Each outlet getter calls view() first, so the widgets exist before it returns them, and
 * panels() hands the panel to MallPopup.
 */
#include "exchange/KXMallDialogViewController.h"

#include "exchange/MallPopupStyle.h"

using namespace Qt::StringLiterals;

KXMallDialogViewController::KXMallDialogViewController(QObject *parent) : MallPopup(parent) {}

kit::View *KXMallDialogViewController::alertContentView()
{
    // The first call to view() loads the view, which runs viewDidLoad and fills the outlet.
    view();
    return m_alertContentView;
}

kit::MarkupLabel *KXMallDialogViewController::messageLabel()
{
    view();
    return m_messageLabel;
}

kit::Button *KXMallDialogViewController::doExchangeButton()
{
    view();
    return m_doExchangeButton;
}

kit::Button *KXMallDialogViewController::cancelButton()
{
    view();
    return m_cancelButton;
}

void KXMallDialogViewController::viewDidLoad()
{
    MallPopup::viewDidLoad();
    // Frames are relative to the parent: in the 260-wide panel, two 110-wide buttons at x 15 and
    // 135 leave 15 at each edge and 10 between them.
    m_alertContentView = MallPopupStyle::panel(QRectF(30, 180, 260, 196), view());
    m_alertContentView->setCornerRadius(5);
    m_messageLabel = MallPopupStyle::messageLabel(QRectF(15, 22, 230, 110), m_alertContentView);
    m_cancelButton = MallPopupStyle::button(QRectF(15, 144, 110, 36), u"取消"_s, QColor(0x9B, 0x9B, 0x9B),
                                            m_alertContentView);
    m_doExchangeButton = MallPopupStyle::button(QRectF(135, 144, 110, 36), u"兑换"_s, MallPopupStyle::accent(),
                                                m_alertContentView);
    m_cancelButton->setCornerRadius(4);
    m_doExchangeButton->setCornerRadius(4);
}

QList<kit::View *> KXMallDialogViewController::panels()
{
    return {alertContentView()};
}
