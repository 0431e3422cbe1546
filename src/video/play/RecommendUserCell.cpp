/*
 * Builds and fills the table cell for one related video. The constructor lays out fixed frames:
 * the picture at the left, then the title, the game, the badge with the nickname, and the duration
 * at the right. fillWithVideo runs on every reuse. It resizes the title label to the wrapped
 * height that titleHeight estimates. It moves the nickname by kBadgeShift only when the badge's
 * visibility actually changes, so repeated fills never push it further.
 */
#include "video/play/RecommendUserCell.h"

#include "kit/core/Bundle.h"
#include "kit/core/Value.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/webimage/WebImage.h"
#include "video/play/UserBadge.h"

#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

// Reused for every related row, so cells from earlier fills return through dequeueReusableCell.
const QString RecommendUserCell::reuseIdentifier = u"moreGamecell"_s;

namespace {

// The left edge of every text column; the picture ends at x 120 (10 + 110).
constexpr double kTextX = 128;

kit::Label *makeLabel(const QRectF &frame, double fontSize, const QColor &color, QWidget *parent)
{
    auto *label = new kit::Label(frame, parent);
    label->setFont(kit::systemFont(fontSize));
    label->setTextColor(color);
    return label;
}

} // namespace

RecommendUserCell::RecommendUserCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    QWidget *content = contentView();
    m_videoImage = new kit::ImageView(QRectF(10, 10, 110, 70), content);
    m_videoImage->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_videoImage->setClipsToBounds(true);

    m_videoTitleLabel = makeLabel(QRectF(kTextX, 8, kTitleWidth, kTitleLineHeight), kTitleFontSize,
                                  QColor(0x33, 0x33, 0x33), content);
    // The title wraps by words within whatever height fillWithVideo gives the frame.
    m_videoTitleLabel->setNumberOfLines(0);
    m_videoTitleLabel->setLineBreakMode(kit::LineBreakMode::WordWrap);

    const QColor grey(0x99, 0x99, 0x99);
    // Filled with "[game]" in orange by fillWithVideo.
    m_videoPlayCountLabel = makeLabel(QRectF(kTextX, 46, kTitleWidth, 16), 12, QColor(0xE8, 0x5A, 0x1E), content);
    m_userTypeImage = new kit::ImageView(QRectF(kTextX, 66, 12, 12), content);
    // Starts hidden with the nickname at x 128. The first fill that shows a badge moves the
    // nickname to 144.
    m_userTypeImage->setHidden(true);
    m_videoRegionLabel = makeLabel(QRectF(kTextX, 64, 110, 16), 12, grey, content);
    m_videoPlayTime = makeLabel(QRectF(250, 64, 60, 16), 12, grey, content);
    m_videoPlayTime->setTextAlignment(Qt::AlignRight);
}

double RecommendUserCell::titleHeight(const QString &title)
{
    if (title.isEmpty())
        return 0;
    // A title measuring 400 points gives 400 / 172 ≈ 2.33, rounded up to 3 lines, for a height of
    // 54. This is an estimate from one-line width, not from actual word breaks.
    return std::ceil(kit::textWidth(title, kit::systemFont(kTitleFontSize)) / kTitleWidth) * kTitleLineHeight;
}

void RecommendUserCell::fillWithVideo(const QVariantMap &entry)
{
    // The image loader fetches web addresses only; any other keeps the placeholder.
    kit::setImageWithURL(m_videoImage, QUrl(kit::stringValue(entry.value(u"big"_s))),
                         kit::Bundle::mainBundle().image(u"videoBackImage.png"_s), true,
                         kit::ActivityIndicator::Style::Gray);

    const QString title = kit::stringValue(entry.value(u"title"_s));
    QRectF frame = m_videoTitleLabel->frame();
    frame.setHeight(titleHeight(title));
    m_videoTitleLabel->setFrame(frame);
    m_videoTitleLabel->setText(title);

    const QString game = kit::stringValue(entry.value(u"game"_s));
    // A missing or null "game" leaves the label empty; an empty string still shows "[]".
    m_videoPlayCountLabel->setText(entry.contains(u"game"_s) && !kit::isNull(entry.value(u"game"_s))
                                       ? u"[%1]"_s.arg(game)
                                       : QString());
    m_videoRegionLabel->setText(kit::stringValue(entry.value(u"nickname"_s)));
    m_videoPlayTime->setText(kit::stringValue(entry.value(u"totalTime"_s)));

    const qint64 userType = kit::intValue(entry.value(u"userType"_s));
    const QRectF nickname = m_videoRegionLabel->frame();
    // Only the visibility change moves the label. Two fills with userType 0 shift it once, and a
    // hidden badge is not shifted again.
    if (userType == 0) {
        if (!m_userTypeImage->isHidden()) {
            m_userTypeImage->setHidden(true);
            m_videoRegionLabel->setFrame(nickname.translated(-kBadgeShift, 0));
        }
    } else if (const QString badge = userBadgeImageName(userType); !badge.isEmpty()) {
        m_userTypeImage->setImageNamed(badge);
        if (m_userTypeImage->isHidden()) {
            m_userTypeImage->setHidden(false);
            m_videoRegionLabel->setFrame(nickname.translated(kBadgeShift, 0));
        }
    }
    setBackgroundColor(Qt::white);
}
