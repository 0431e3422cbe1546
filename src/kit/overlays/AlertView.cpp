/*
 * Builds a centred alert on top of ButtonPopup. A titled cancel button is appended first, so it
 * holds index 0, and the other buttons follow. layoutPanel measures the title and message into a
 * scroll view's content and chooses the button order and arrangement. It gives the text area only
 * the height left after the buttons and the screen margins, so long text scrolls while the buttons
 * stay in the panel. setMessage re-lays out only while the alert is showing; otherwise the next
 * layout picks up the new message.
 */
#include "kit/overlays/AlertView.h"

#include "kit/lists/ScrollView.h"
#include "kit/text/Label.h"
#include "kit/view/Fonts.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kWidth = 270;
constexpr double kPadding = 20;
constexpr double kButtonHeight = 44;
constexpr double kGap = 4;
constexpr double kScreenMargin = 20; // kept clear above and below the panel
const QColor kHairline(200, 199, 204);
} // namespace

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles)
    : ButtonPopup(title), m_message(message)
{
    setObjectName(u"kit.AlertView"_s);
    panel()->setBackgroundColor(QColor(247, 247, 247));
    panel()->setCornerRadius(7);
    panel()->setClipsToBounds(true);
    m_textArea = new ScrollView(panel());
    m_textArea->setObjectName(u"kit.AlertView.text"_s);
    m_textArea->setBounces(false);
    m_titleLabel = new Label(m_textArea->contentView());
    m_titleLabel->setObjectName(u"kit.AlertView.title"_s);
    m_titleLabel->setFont(boldSystemFont(17));
    m_messageLabel = new Label(m_textArea->contentView());
    m_messageLabel->setObjectName(u"kit.AlertView.message"_s);
    m_messageLabel->setFont(systemFont(13));
    for (Label *label : {m_titleLabel, m_messageLabel}) {
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(0);
    }
    if (!cancelButtonTitle.isEmpty()) {
        setCancelButtonIndex(appendButton(cancelButtonTitle));
        buttonAtIndex(cancelButtonIndex())->setProperty("kitBold", true);
    }
    for (const QString &other : otherButtonTitles)
        appendButton(other);
}

void AlertView::setMessage(const QString &message)
{
    m_message = message;
    if (isShowing())
        layoutPanel();
}

int AlertView::firstOtherButtonIndex() const
{
    // Cancel is at 0 or absent here. With only a cancel button there is one button, first is 1,
    // and the result is -1.
    const int first = cancelButtonIndex() == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::layoutPanel()
{
    const double textWidth = kWidth - 2 * kPadding;
    double y = kPadding;
    // Each shown label advances y by its height plus gapAfter; an empty text hides its label and
    // takes no room.
    auto placeText = [&](Label *label, const QString &text, double gapAfter) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
        if (text.isEmpty())
            return;
        const double h = std::ceil(label->sizeThatFits(QSizeF(textWidth, 10000)).height());
        label->setFrame(QRectF(kPadding, y, textWidth, h));
        y += h + gapAfter;
    };
    placeText(m_titleLabel, title(), kGap);
    placeText(m_messageLabel, m_message, 0);
    // This holds the padding above the title and below the message. With a title and no message,
    // the kGap after the title is included too.
    const double textHeight = y + kPadding;

    // Two buttons sit side by side, cancel first; otherwise the others are stacked, then cancel.
    QList<int> order;
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex())
            order << i;
    if (cancelButtonIndex() >= 0) {
        if (numberOfButtons() == 2)
            order.prepend(cancelButtonIndex());
        else
            order.append(cancelButtonIndex());
    }
    // A pair shares one row, so it takes a single button height.
    const double buttonsHeight = order.size() == 2 ? kButtonHeight : order.size() * kButtonHeight;
    // For example, a 600-high window with three buttons leaves 600 - 40 - 132 = 428 for the text.
    // Taller text scrolls inside that frame, because the content size below keeps the full
    // textHeight.
    const double room = std::max(0.0, height() - 2 * kScreenMargin - buttonsHeight);
    m_textArea->setFrame(QRectF(0, 0, kWidth, std::min(textHeight, room)));
    m_textArea->setContentSize(QSizeF(kWidth, textHeight));
    // Every layout scrolls the text back to its top.
    m_textArea->setContentOffset(QPointF(0, 0));
    y = m_textArea->frame().height();
    for (int k = 0; k < order.size(); ++k) {
        QAbstractButton *button = buttonAtIndex(order[k]);
        button->setProperty("kitLineColor", kHairline);
        // Of a side-by-side pair, only the right button draws a line on its left, which divides
        // the two.
        button->setProperty("kitLeftLine", order.size() == 2 && k == 1);
        if (order.size() == 2) {
            kit::setFrame(button, QRectF(k * kWidth / 2, y, kWidth / 2, kButtonHeight));
        } else {
            kit::setFrame(button, QRectF(0, y, kWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    // The shared row is not advanced inside the loop, so it is added once here.
    if (order.size() == 2)
        y += kButtonHeight;
    const QSizeF size(kWidth, y);
    panel()->setFrame(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace kit
