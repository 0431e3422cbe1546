/*
 * Builds a sheet of buttons anchored to the bottom of the window, on top of ButtonPopup. The
 * constructor appends buttons in a fixed order: destructive, then the others, then cancel. Their
 * indexes therefore follow from which titles were given, and the constructor ends by applying the
 * default style. setActionSheetStyle colours each existing button through widget properties and
 * recolours the title label. layoutPanel stacks the title and the buttons from the top and pins
 * the panel kMargin above the window's bottom edge.
 */
#include "kit/overlays/ActionSheet.h"

#include "kit/view/Fonts.h"
#include "kit/text/Label.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr double kMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kTitlePadding = 14;
} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                         const QStringList &otherButtonTitles)
    : ButtonPopup(title)
{
    setObjectName(u"kit.ActionSheet"_s);
    m_titleLabel = new Label(panel());
    m_titleLabel->setObjectName(u"kit.ActionSheet.title"_s);
    m_titleLabel->setFont(systemFont(13));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setNumberOfLines(0);
    // An empty destructive title leaves m_destructiveIndex at -1, so no button gets the red title
    // colour.
    if (!destructiveButtonTitle.isEmpty())
        m_destructiveIndex = appendButton(destructiveButtonTitle);
    for (const QString &other : otherButtonTitles) {
        const int index = appendButton(other);
        // Only the first of the other buttons is kept; the index stays -1 when there are no other
        // titles.
        if (m_firstOtherIndex < 0)
            m_firstOtherIndex = index;
    }
    if (!cancelButtonTitle.isEmpty()) {
        setCancelButtonIndex(appendButton(cancelButtonTitle));
        buttonAtIndex(cancelButtonIndex())->setProperty("kitBold", true);
    }
    setActionSheetStyle(Style::Default);
}

void ActionSheet::setActionSheetStyle(Style style)
{
    m_style = style;
    // Both black styles share every colour except the button fill's alpha: 255 for BlackOpaque,
    // 230 for BlackTranslucent.
    const bool dark = style != Style::Default;
    const QColor text = dark ? Qt::white : QColor(0, 122, 255);
    for (int i = 0; i < numberOfButtons(); ++i) {
        QAbstractButton *button = buttonAtIndex(i);
        button->setProperty("kitTitleColor", i == m_destructiveIndex ? QColor(255, 59, 48) : text);
        button->setProperty("kitFill", dark ? QColor(40, 40, 40, style == Style::BlackOpaque ? 255 : 230)
                                            : QColor(247, 247, 247, 245));
        button->setProperty("kitLineColor", dark ? QColor(70, 70, 70) : QColor(200, 199, 204));
        button->update();
    }
    m_titleLabel->setTextColor(dark ? QColor(200, 200, 200) : QColor(143, 142, 148));
    m_titleLabel->setBackgroundColor(dark ? QColor(40, 40, 40, 230) : QColor(247, 247, 247, 245));
}

void ActionSheet::layoutPanel()
{
    const double w = std::max(0.0, width() - 2 * kMargin);
    double y = 0;
    m_titleLabel->setText(title());
    m_titleLabel->setVisible(!title().isEmpty());
    if (!title().isEmpty()) {
        // The label is measured at the panel width less padding on both sides, against a 10000
        // height, and then the padding is added back above and below.
        const double h = std::ceil(m_titleLabel->sizeThatFits(QSizeF(w - 2 * kTitlePadding, 10000)).height()) + 2 * kTitlePadding;
        m_titleLabel->setFrame(QRectF(0, 0, w, h));
        y = h;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        // Cancel is skipped here, whatever its index, so it can be placed last after a gap.
        if (i == cancelButtonIndex())
            continue;
        kit::setFrame(buttonAtIndex(i), QRectF(0, y, w, kButtonHeight));
        y += kButtonHeight;
    }
    if (cancelButtonIndex() >= 0) {
        y += kMargin;
        kit::setFrame(buttonAtIndex(cancelButtonIndex()), QRectF(0, y, w, kButtonHeight));
        y += kButtonHeight;
    }
    // The panel is as tall as the stack. For example, a 320x480 window with no title, two other
    // buttons and cancel gives w = 304 and y = 88, then 96 + 44 = 140. The panel then sits at (8,
    // 332, 304, 140).
    panel()->setFrame(QRectF(kMargin, height() - y - kMargin, w, y));
}

} // namespace kit
