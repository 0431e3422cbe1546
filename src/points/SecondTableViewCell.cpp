/*
 * Builds the gift row's widgets once, in the constructor. The collapsed band shows a rounded
 * background, the gift's name and its validity. Below it sits a detail view hidden at alpha 0,
 * with the card number, password, tip and link. Those card widgets are gathered in m_cardViews so
 * that showSuccessText can hide them together and show a success label, created on first use, in
 * their place.
 */
#include "points/SecondTableViewCell.h"

#include "kit/view/Fonts.h"

using namespace Qt::StringLiterals;

const QString SecondTableViewCell::identifier = u"SecondTableViewCell"_s;

namespace {

const QColor kGrey(0x88, 0x88, 0x88);

kit::Label *makeLabel(const QRectF &frame, double size, const QColor &color, QWidget *parent)
{
    auto *label = new kit::Label(frame, parent);
    label->setFont(kit::systemFont(size));
    label->setTextColor(color);
    return label;
}

kit::TextView *makeTextView(const QRectF &frame, QWidget *parent)
{
    auto *view = new kit::TextView(frame, parent);
    // Not editable and not scrolling: the card's number and password are shown only for reading.
    view->setEditable(false);
    view->setScrollEnabled(false);
    view->setFont(kit::systemFont(15));
    view->setTextColor(Qt::black);
    view->setBackgroundColor(Qt::white);
    return view;
}

} // namespace

SecondTableViewCell::SecondTableViewCell() : kit::TableViewCell(Style::Default, identifier)
{
    // The row is laid out 320 wide at the expanded height; the autoresizing masks adapt it to the
    // real width. The background insets 8 on each side (304 = 320 − 16) and 4 top and bottom (175
    // − 8).
    setFrame(QRectF(0, 0, 320, expandedRowHeight));
    setBackgroundColor(Qt::white);

    m_bgView = new kit::View(QRectF(8, 4, 304, expandedRowHeight - 8), this);
    m_bgView->setCornerRadius(4);
    kit::setAutoresizingMask(m_bgView, kit::FlexibleWidth | kit::FlexibleHeight);

    m_giftNameLabel = makeLabel(QRectF(20, 4, 180, 42), 15, Qt::black, this);
    m_validTimeLabel = makeLabel(QRectF(200, 4, 100, 42), 12, kGrey, this);
    m_validTimeLabel->setTextAlignment(Qt::AlignRight);
    // The validity label ends at x 300; its flexible left margin keeps it on the right edge as the
    // row widens.
    kit::setAutoresizingMask(m_validTimeLabel, kit::FlexibleLeftMargin);

    // The detail starts at y 50, just below the 50-point collapsed row, so a collapsed row shows
    // only the name and the validity.
    m_detailView = new kit::View(QRectF(16, 50, 288, 118), this);
    m_detailView->setAlpha(0);
    kit::setAutoresizingMask(m_detailView, kit::FlexibleWidth);
    auto *accountTitle = makeLabel(QRectF(8, 6, 44, 28), 14, kGrey, m_detailView);
    accountTitle->setText(u"卡号:"_s);
    m_accountTextView = makeTextView(QRectF(54, 4, 226, 30), m_detailView);
    auto *passTitle = makeLabel(QRectF(8, 40, 44, 28), 14, kGrey, m_detailView);
    passTitle->setText(u"密码:"_s);
    m_passTextView = makeTextView(QRectF(54, 38, 226, 30), m_detailView);
    m_titleLabel = makeLabel(QRectF(8, 72, 272, 20), 12, kGrey, m_detailView);
    m_titleActionButton = new kit::Button(QRectF(8, 94, 272, 20), m_detailView);
    m_titleActionButton->setTitleFont(kit::systemFont(13));
    m_titleActionButton->setTitleColor(QColor(0x0F, 0x6C, 0xFC));
    // A disabled link button shows its title in the same grey as the labels.
    m_titleActionButton->setTitleColor(kGrey, kit::ControlState::Disabled);
    m_titleActionButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
    // The tip and the link are in the list too, so the success text replaces them together with
    // the card.
    for (QWidget *view : std::initializer_list<QWidget *>{accountTitle, m_accountTextView, passTitle, m_passTextView,
                                                           m_titleLabel, m_titleActionButton})
        m_cardViews.append(view);
}

void SecondTableViewCell::showSuccessText(const QString &text)
{
    // The QPointer test skips any card widget that has already been destroyed.
    for (const QPointer<QWidget> &view : std::as_const(m_cardViews))
        if (view)
            view->setHidden(!text.isEmpty());
    // Empty text brings the card back and hides the success label only if one was created; none is
    // made here.
    if (text.isEmpty()) {
        if (m_successLabel)
            m_successLabel->hide();
        return;
    }
    // The label is created on the first non-empty text inside the detail view and reused after
    // that.
    if (!m_successLabel) {
        m_successLabel = makeLabel(QRectF(50, 50, 200, 21), 15, Qt::black, m_detailView);
        m_successLabel->setTextAlignment(Qt::AlignHCenter);
        m_successLabel->setBackgroundColor(Qt::transparent);
    }
    m_successLabel->setText(text);
    m_successLabel->show();
}
