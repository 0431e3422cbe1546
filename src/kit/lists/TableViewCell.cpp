/*
 * Builds a table row: a white cell with a content view, standard labels and an image made on first
 * request, an optional background view, a selected background and a one-point separator. Selection
 * and highlight both feed updateSelectionBackground, which shows the selected background at once
 * or fades it out with a Tween. layoutSubviews places every piece; it runs on each resize and
 * whenever a piece is added or the separator changes. TableView sets the separator through its
 * friend access.
 */
#include "kit/lists/TableViewCell.h"

#include "kit/view/Fonts.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/view/OwnedView.h"

using namespace Qt::StringLiterals;

namespace kit {

namespace {
// Left and right inset of the text and image, in points.
constexpr double kMargin = 15;
const QColor kSelectedGrey(217, 217, 217);
const QColor kSelectedBlue(0, 122, 255);
// Duration passed to Tween::run for the deselect fade.
constexpr double kDeselectFade = 0.25;
} // namespace

TableViewCell::TableViewCell(QWidget *parent) : ReusableView(parent)
{
    init(Style::Default, QString());
}

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : ReusableView(parent)
{
    init(style, reuseIdentifier);
}

TableViewCell::~TableViewCell()
{
    // Stops a running deselect fade before the cell goes away.
    m_fade.cancel();
}

void TableViewCell::init(Style style, const QString &reuseIdentifier)
{
    m_style = style;
    setReuseIdentifier(reuseIdentifier);
    setObjectName(u"kit.TableViewCell"_s);
    setBackgroundColor(Qt::white);
    // A default frame gives layoutSubviews a size before any table sets the real one.
    setFrame(QRectF(0, 0, 320, 44));
    m_contentView = new View(this);
    m_contentView->setObjectName(u"kit.TableViewCell.content"_s);
    m_contentView->show();
    // The separator ignores input and stays hidden until setSeparator shows it.
    m_separator = new View(this);
    m_separator->setUserInteractionEnabled(false);
    m_separator->hide();
    layoutSubviews();
}

Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        // The Subtitle style uses a 16-point title; all other styles use 17.
        m_textLabel->setFont(systemFont(m_style == Style::Subtitle ? 16 : 17));
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label(m_contentView);
        m_detailTextLabel->setFont(systemFont(m_style == Style::Subtitle ? 12 : 17));
        // Value1 shows its detail in grey on the right; the other styles use black, left-aligned
        // text.
        m_detailTextLabel->setTextColor(m_style == Style::Value1 ? QColor(142, 142, 147) : Qt::black);
        if (m_style == Style::Value1)
            m_detailTextLabel->setTextAlignment(Qt::AlignRight);
        m_detailTextLabel->show();
        layoutSubviews();
    }
    return m_detailTextLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        m_imageView->show();
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setBackgroundView(QWidget *view)
{
    // The layout is redone only when replaceOwnedView reports a change.
    if (replaceOwnedView(m_backgroundView, view, this, true))
        layoutSubviews();
}

QWidget *TableViewCell::selectedBackgroundView()
{
    if (!m_selectedBackgroundView && m_selectionStyle != SelectionStyle::None) {
        auto *plain = new View(this);
        // Blue gets the blue fill; Gray and Default both get the grey one. Under None no view is
        // made and a null result is possible.
        plain->setBackgroundColor(m_selectionStyle == SelectionStyle::Blue ? kSelectedBlue : kSelectedGrey);
        plain->hide();
        m_selectedBackgroundView = plain;
        layoutSubviews();
    }
    return m_selectedBackgroundView;
}

void TableViewCell::setSelectedBackgroundView(QWidget *view)
{
    // The running fade targets the old view, so it is cancelled before the swap.
    m_fade.cancel();
    if (!replaceOwnedView(m_selectedBackgroundView, view, this, false))
        return;
    layoutSubviews();
    updateSelectionBackground(false);
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    updateSelectionBackground(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    // Repeating the current state returns early, so an animated fade already in progress is not
    // restarted.
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionBackground(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionBackground(animated);
}

void TableViewCell::updateSelectionBackground(bool animated)
{
    const bool show = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    // The view is created only when it must be shown. Hiding uses the existing one, so no view is
    // made just to hide it.
    QWidget *background = show ? selectedBackgroundView() : m_selectedBackgroundView.data();
    m_fade.cancel();
    if (!background)
        return;
    auto *view = qobject_cast<View *>(background);
    if (show) {
        if (view)
            view->setAlpha(1);
        background->show();
        // Stacking ends with the background view at the bottom, the selected background above it,
        // then the content.
        background->lower();
        if (m_backgroundView)
            m_backgroundView->lower();
        return;
    }
    // It hides at once when no animation is asked, when the view is not a View and so has no
    // alpha, or when it is already hidden.
    if (!animated || !view || background->isHidden()) {
        background->hide();
        return;
    }
    QPointer<View> target(view);
    m_fade = Tween::run(
        this, kDeselectFade, AnimationCurve::EaseOut, [target](double t) {
            if (target)
                target->setAlpha(1 - t);
        },
        [target] {
            // When the fade ends, alpha is restored to 1 so the next show starts opaque. The
            // QPointer skips the work if the view was deleted meanwhile.
            if (!target)
                return;
            target->hide();
            target->setAlpha(1);
        });
}

void TableViewCell::showSelected(bool selected, bool animated)
{
    setSelected(selected, animated);
}

void TableViewCell::showHighlighted(bool highlighted)
{
    // Highlight changes from the engine are never animated.
    setHighlighted(highlighted);
}

void TableViewCell::prepareForReuse()
{
    ReusableView::prepareForReuse();
    // The flags are set directly because the setters return early on unchanged state. The
    // background is then hidden without a fade.
    m_highlighted = false;
    m_selected = false;
    updateSelectionBackground(false);
}

void TableViewCell::setSeparator(bool shown, const QColor &color, double leftInset)
{
    m_separatorShown = shown;
    m_separatorInset = leftInset;
    m_separator->setBackgroundColor(color);
    // A layout pass is needed because showing the separator takes a point off the content height.
    layoutSubviews();
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const double w = width();
    const double h = height();
    // With a separator the content ends one point short. A 44-point cell gets 43, and the line
    // sits in the last point.
    const double contentHeight = m_separatorShown ? std::max(0.0, h - 1) : h;
    const double contentWidth = w;
    m_contentView->setFrame(QRectF(0, 0, contentWidth, contentHeight));
    if (m_backgroundView)
        kit::setFrame(m_backgroundView, QRectF(0, 0, w, h));
    if (m_selectedBackgroundView)
        kit::setFrame(m_selectedBackgroundView, QRectF(0, 0, w, h));

    double textX = kMargin;
    if (m_imageView) {
        // The image is a square 10 points shorter than the content, centred vertically. For 43 of
        // content it is 33 square at y 5, and text starts at 15 times 2 plus 33, which is 63.
        const double side = std::max(0.0, contentHeight - 10);
        m_imageView->setFrame(QRectF(kMargin, (contentHeight - side) / 2, side, side));
        textX = kMargin * 2 + side;
    }
    const double textWidth = std::max(0.0, contentWidth - textX - kMargin);
    if (m_style == Style::Subtitle && m_textLabel && m_detailTextLabel) {
        // The two labels stack about the centre. With 43 of content the title takes y 1.5 to 23.5
        // and the detail 23.5 to 39.5.
        const double top = contentHeight / 2 - 20;
        m_textLabel->setFrame(QRectF(textX, top, textWidth, 22));
        m_detailTextLabel->setFrame(QRectF(textX, top + 22, textWidth, 16));
    } else if ((m_style == Style::Value1 || m_style == Style::Value2) && m_detailTextLabel) {
        // Value styles split the text width evenly between title and detail.
        const double half = textWidth / 2;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(textX, 0, half, contentHeight));
        m_detailTextLabel->setFrame(QRectF(textX + half, 0, half, contentHeight));
    } else {
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(textX, 0, textWidth, contentHeight));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(textX, 0, textWidth, contentHeight));
    }

    m_separator->setVisible(m_separatorShown);
    if (m_separatorShown) {
        m_separator->setFrame(QRectF(m_separatorInset, h - 1, std::max(0.0, w - m_separatorInset), 1));
        // The separator is raised above the content view and backgrounds so nothing covers it.
        m_separator->raise();
    }
}

} // namespace kit
