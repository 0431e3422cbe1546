/*
 * Draws one comment row and holds the static rules for its height and colouring, which the list
 * uses without making a cell. heightForComment estimates the lines from the text's one-line width.
 * fillWithComment then sizes the text label to its laid-out height and colours it through
 * remarkText. The row and the row being answered, given to fillWithComment, become the tags and
 * the orange choice; the screen wires the actions itself.
 */
#include "video/comments/CommentTableViewCell.h"

#include "kit/core/Bundle.h"
#include "kit/core/Value.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"
#include "kit/webimage/WebImage.h"
#include "video/api/RelativeTime.h"
#include "video/comments/CommentsLog.h"

#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

const QString CommentTableViewCell::reuseIdentifier = u"CommentTableViewCell"_s;
const QString CommentTableViewCell::textClickedURL = u"textClicked://"_s;
const QColor CommentTableViewCell::replyingColor(255, 153, 0);
const QColor CommentTableViewCell::repliedNameColor(123, 123, 123);

namespace {

const QString kReplyWord = u"回复"_s;
const QString kFullWidthColon = u"："_s;

} // namespace

CommentTableViewCell::CommentTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : kit::TableViewCell(style, reuseIdentifier, parent)
{
    setBackgroundColor(Qt::white);
    // A 36-point square with radius 18 clips the avatar to a circle.
    m_userBtn = new kit::Button(QRectF(10, 10, 36, 36), contentView());
    m_userBtn->setCornerRadius(18);
    m_userBtn->setClipsToBounds(true);

    m_userName = new kit::Label(QRectF(kRemarkX, 8, 150, 18), contentView());
    m_userName->setFont(kit::systemFont(13));
    m_userName->setTextColor(QColor(0x3A, 0x7B, 0xD5));

    // The x of 210 is replaced by layoutSubviews.
    m_commentTime = new kit::Label(QRectF(210, 8, 100, 18), contentView());
    m_commentTime->setFont(kit::systemFont(11));
    m_commentTime->setTextColor(QColor(0x99, 0x99, 0x99));
    m_commentTime->setTextAlignment(Qt::AlignRight);

    m_userRemark = new kit::AttributedLabel(QRectF(kRemarkX, kRemarkY, kRemarkWidth, 0), contentView());
    m_userRemark->setNumberOfLines(0);
    m_userRemark->setFont(kit::systemFont(kRemarkFontSize));
    m_userRemark->setTextColor(Qt::black);
    layoutSubviews();
}

void CommentTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Nothing to place before the constructor has made the time label.
    if (!m_commentTime)
        return;
    // Example: a content width of 320 gives x 210, leaving the label's right edge 10 from the
    // cell's edge; widths under 110 clamp x to 0.
    m_commentTime->setFrame(QRectF(std::max(0.0, double(contentView()->width()) - 110), 8, 100, 18));
}

bool CommentTableViewCell::hasComment(const QVariantMap &entry)
{
    // A null comment counts as none, while an empty text counts as a comment.
    return entry.contains(u"comment"_s) && !kit::isNull(entry.value(u"comment"_s));
}

QString CommentTableViewCell::commentText(const QVariantMap &entry)
{
    return hasComment(entry) ? kit::stringValue(entry.value(u"comment"_s)) : QString();
}

int CommentTableViewCell::remarkLines(const QString &comment)
{
    if (comment.isEmpty())
        return 0;
    // Example: a text 500 wide gives 500 / 215 = 2.33, rounded up to 3 lines.
    return int(std::ceil(kit::textWidth(comment, kit::systemFont(kRemarkFontSize)) / kRemarkWidth));
}

double CommentTableViewCell::heightForComment(const QVariantMap &entry)
{
    if (!hasComment(entry))
        return kRowHeightWithoutComment;
    // Example: 3 lines give (3 - 1) x 20 + 75 = 115; an empty text gives 0 lines, so 55.
    return (remarkLines(commentText(entry)) - 1) * kRemarkLineHeight + 75;
}

std::optional<std::pair<int, int>> CommentTableViewCell::repliedNameRange(const QString &comment)
{
    const qsizetype reply = comment.indexOf(kReplyWord);
    const qsizetype colon = comment.indexOf(kFullWidthColon);
    if (reply < 0 || colon < 0)
        return std::nullopt;
    // Example: "回复ab：hi" has 回复 at 0 and the colon at 4, so start is 2 and the range is (2, 2).
    const qsizetype start = reply + kReplyWord.size();
    // A colon that falls inside or before the first 回复 gives no name.
    if (colon < start)
        return std::nullopt;
    return std::pair<int, int>(int(start), int(colon - start));
}

kit::AttributedString CommentTableViewCell::remarkText(const QString &comment, int row, bool replying)
{
    kit::AttributedString text(comment);
    kit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignLeft;
    paragraph.lineBreakMode = kit::LineBreakMode::WordWrap;
    paragraph.paragraphSpacing = 8;
    paragraph.lineSpacing = 3;
    text.setParagraphStyle(paragraph);
    // One link over the whole text carries the row as its value; an empty text gets no link.
    if (!comment.isEmpty())
        text.addLink(0, text.length(), QUrl(textClickedURL), row);
    if (replying) {
        text.setColor(replyingColor);
    } else if (const auto name = repliedNameRange(comment)) {
        // "回复：x" gives a range of length 0, so nothing turns grey.
        if (name->second > 0)
            text.addColor(name->first, name->second, repliedNameColor);
    } else {
        // This only logs; the text is still drawn black.
        if (comment.contains(kReplyWord) && comment.contains(kFullWidthColon))
            qCInfo(lcComments) << "a reply's colon comes before its 回复; the comment is drawn black";
        text.setColor(Qt::black);
    }
    return text;
}

void CommentTableViewCell::fillWithComment(const QVariantMap &entry, int row, int replyingRow)
{
    // The image loader fetches web addresses only; any other keeps the placeholder.
    kit::setImageWithURL(m_userBtn, QUrl(kit::stringValue(entry.value(u"big"_s))),
                         kit::Bundle::mainBundle().image(u"ios-touxiang.png"_s));
    m_userBtn->setTag(row);
    m_userName->setText(kit::stringValue(entry.value(u"nick"_s)));

    const QString comment = commentText(entry);
    m_userRemark->setText(comment);
    m_userRemark->setTag(row);
    if (!hasComment(entry)) {
        // L x 20 with L = 0: the label of no text takes no height.
        m_userRemark->setFrame(QRectF(kRemarkX, kRemarkY, kRemarkWidth, 0));
    } else {
        m_userRemark->setFont(kit::systemFont(kRemarkFontSize));
        m_userRemark->setLinksUnderlined(false);
        m_userRemark->setLinkColor(QColor());
        // A row of -1 never counts as replying, so a replyingRow of -1 colours nothing.
        m_userRemark->setAttributedText(remarkText(comment, row, row >= 0 && row == replyingRow));
        // The L x 20 the rule gives first is replaced here by what the laid-out text needs (lines
        // with their spacing need a little more than 20 points each; the row leaves room), so the
        // text is not measured for it: it is shaped once, by this layout.
        m_userRemark->sizeToFitHeight();
    }
    m_commentTime->setText(stringFrom1970TimeInterval(entry.value(u"time"_s)));
    // The background is set again for a reused cell.
    setBackgroundColor(Qt::white);
}
