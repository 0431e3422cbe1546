#include "video/browse/VideoCollectionCell.h"

#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"

#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

const QString VideoCollectionCell::reuseIdentifier = u"VideoCollectionCell"_s;

QString VideoCollectionCell::playCountText(qint64 click)
{
    if (click < 100001)
        return QString::number(click);
    return QString::asprintf("%0.1f", double(click) / 10000.0) + u"万"_s;
}

void VideoCollectionCell::loadFonts()
{
    for (const QFont &font : {kit::systemFont(11), kit::systemFont(12), kit::systemFont(13), kit::boldSystemFont(14)})
        QFontMetricsF(font).lineSpacing();
}

VideoCollectionCell::VideoCollectionCell(QWidget *parent) : kit::CollectionViewCell(parent)
{
    setObjectName(reuseIdentifier);
    // The white card is the cell's own colour: one view fewer to paint for every card on screen.
    setBackgroundColor(Qt::white);
    auto *selected = new kit::View;
    selected->setBackgroundColor(QColor(255, 237, 176));
    setSelectedBackgroundView(selected);

    kit::View *content = contentView();
    m_imageView = new kit::ImageView(QRectF(0, 0, 144, 90), content);
    m_imageView->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);

    m_typeButton = new kit::Button(QRectF(4, 93, 80, 20), content);
    m_typeButton->setTitleFont(kit::systemFont(12));
    m_typeButton->setTitleColor(QColor(0x2A, 0x8C, 0xD8));
    m_typeButton->setTitleLineBreakMode(kit::LineBreakMode::TruncatingTail);
    m_typeButton->setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);

    m_playCountLabel = new kit::Label(QRectF(86, 93, 54, 20), content);
    m_playCountLabel->setFont(kit::systemFont(13));
    m_playCountLabel->setTextColor(QColor(0x99, 0x99, 0x99));
    m_playCountLabel->setTextAlignment(Qt::AlignRight);
    m_clickImage = new kit::ImageView(QRectF(72, 97, 12, 12), content);
    m_clickImage->setImageNamed(u"video_play_count"_s);

    m_titleLable = new kit::Label(QRectF(4, 114, 136, oneLineTitleHeight), content);
    m_titleLable->setFont(kit::boldSystemFont(14));
    m_titleLable->setTextColor(QColor(0x33, 0x33, 0x33));

    m_userIconButton = new kit::Button(QRectF(4, 158, 30, 30), content);
    m_userIconButton->setCornerRadius(15);
    m_userIconButton->setClipsToBounds(true);
    m_userNameLabel = new kit::Label(QRectF(38, 158, 102, 16), content);
    m_userNameLabel->setFont(kit::systemFont(12));
    m_userNameLabel->setTextColor(QColor(0x55, 0x55, 0x55));
    m_fansCountLabel = new kit::Label(QRectF(38, 174, 102, 14), content);
    m_fansCountLabel->setFont(kit::systemFont(11));
    m_fansCountLabel->setTextColor(QColor(0x99, 0x99, 0x99));

    // Over the uploader's area below the title; outside the short cell of the user-list layout.
    m_userListButton = new kit::Button(QRectF(38, 157, 104, 32), content);
    m_userListButton->raise();

    // A screenful of cards is drawn at every scroll step: the content view draws the labels and
    // pictures that take no touches in its own paint, instead of Qt painting each one.
    for (kit::View *part : std::initializer_list<kit::View *>{m_imageView, m_playCountLabel, m_clickImage, m_titleLable,
                                                             m_userNameLabel, m_fansCountLabel})
        part->setDrawnBySuperview(true);
}

void VideoCollectionCell::setPlayCountText(const QString &text)
{
    if (!m_playCountLabel || (m_shownPlayCount == text && m_playCountLabel->text() == text))
        return;
    m_shownPlayCount = text;
    const QRectF frame = m_playCountLabel->frame();
    // Whole points: a label a fraction narrower than its text would cut it.
    // The label's font is the system font of 13 the count is measured in.
    const double textWidth = text.isEmpty() ? 0 : std::ceil(kit::textWidth(text, m_playCountLabel->font()));
    m_playCountLabel->setText(text);
    m_playCountLabel->setFrame(QRectF(frame.x() + frame.width() - textWidth, frame.y(), textWidth, frame.height()));
    if (m_clickImage) {
        const QRectF icon = m_clickImage->frame();
        m_clickImage->setFrame(QRectF(m_playCountLabel->frame().x() - icon.width() - 2, icon.y(), icon.width(),
                                      icon.height()));
    }
}

void VideoCollectionCell::setTitleText(const QString &title)
{
    if (!m_titleLable || (m_shownTitle == title && m_titleLable->text() == title))
        return;
    m_shownTitle = title;
    const QRectF frame = m_titleLable->frame();
    // The label's font is the bold system font of 14 the title is measured in. Measured by the
    // label laid out for two lines, the title is shaped once for measuring and drawing both.
    m_titleLable->setText(title);
    m_titleLable->setNumberOfLines(2);
    const bool oneLine = m_titleLable->fitsOnOneLine(QSizeF(frame.width(), twoLineTitleHeight));
    m_titleLable->setNumberOfLines(oneLine ? 1 : 2);
    m_titleLable->setFrame(QRectF(frame.topLeft(),
                                  QSizeF(frame.width(), oneLine ? oneLineTitleHeight : twoLineTitleHeight)));
}

void VideoCollectionCell::removeUploaderViews()
{
    delete m_userIconButton.data();
    delete m_userNameLabel.data();
    delete m_fansCountLabel.data();
}
