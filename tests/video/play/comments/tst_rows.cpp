/*
 * Checks the comment row and the related-video row: their heights, how filling a reused row lays
 * out and clears its labels, the colours and tap link of comment text, the user badge, and the
 * relative time texts. The height tests each open their own kit::Context and set a fixed measurer
 * of one point per UTF-16 unit, so a text's line count follows from its length alone. The fit and
 * refill tests compare label frames with the row height that heightForComment returns. colours
 * reduces an attributed string to one letter per character, so whole colour runs compare as short
 * strings.
 */
#include "support/TestSupport.h"

#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/view/TextMetrics.h"
#include "video/api/RelativeTime.h"
#include "video/comments/CommentTableViewCell.h"
#include "video/play/RecommendUserCell.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every UTF-16 unit one point wide: a text of n units is n points on one line.
// For the rest of the current context (a test gives itself one).
void onePointPerUnit()
{
    // Under this measurer, the row heights in these tests step by 20 points per line.
    kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(1, 20));
}

QString units(int count)
{
    // Gives count copies of one ASCII letter: count units long, with no space to break at.
    return QString(count, u'x');
}

bool sameImage(const QPixmap &shown, const QString &bundleName)
{
    // A null shown pixmap never counts as a match, whatever the bundle returns.
    return !shown.isNull() && shown.toImage() == kit::Bundle::mainBundle().image(bundleName).toImage();
}

// The colour of each character of the drawn text: "o" orange, "g" grey, "b" black, "-" none.
QString colours(const kit::AttributedString &text)
{
    QString out;
    for (int i = 0; i < text.length(); ++i) {
        const std::optional<QColor> colour = text.colorAt(i);
        // '?' marks any other colour, so an unexpected colour fails the string comparison.
        if (!colour)
            out += u'-';
        else if (*colour == QColor(255, 153, 0))
            out += u'o';
        else if (*colour == QColor(123, 123, 123))
            out += u'g';
        else if (*colour == QColor(Qt::black))
            out += u'b';
        else
            out += u'?';
    }
    return out;
}

} // namespace

class RowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commentRowHeights_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<int>("lines");
        // A missing or null comment gives a 40-point row with no lines, and an empty string gives
        // 55. Each line of the 215-point label adds 20: one unit gives 75, 216 units wrap to two
        // lines (95), and 431 units to three (115).
        QTest::newRow("no comment") << QVariantMap{{u"nick"_s, u"a"_s}} << 40.0 << 0;
        QTest::newRow("null comment") << QVariantMap{{u"comment"_s, QVariant::fromValue(nullptr)}} << 40.0 << 0;
        QTest::newRow("empty comment") << QVariantMap{{u"comment"_s, u""_s}} << 55.0 << 0;
        QTest::newRow("one unit") << QVariantMap{{u"comment"_s, units(1)}} << 75.0 << 1;
        QTest::newRow("215: one line") << QVariantMap{{u"comment"_s, units(215)}} << 75.0 << 1;
        QTest::newRow("216: two lines") << QVariantMap{{u"comment"_s, units(216)}} << 95.0 << 2;
        QTest::newRow("430: two lines") << QVariantMap{{u"comment"_s, units(430)}} << 95.0 << 2;
        QTest::newRow("431: three lines") << QVariantMap{{u"comment"_s, units(431)}} << 115.0 << 3;
        // A number is taken as its text: five units on one line.
        QTest::newRow("a number as comment") << QVariantMap{{u"comment"_s, 12345}} << 75.0 << 1;
        // Longer texts are measured as far as any label lays them out.
        QTest::newRow("a million units") << QVariantMap{{u"comment"_s, units(1000000)}} << 535.0 << 24;
    }

    void commentRowHeights()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(double, rowHeight);
        QFETCH(int, lines);
        // The context limits the measurer set next to this test.
        kit::Context context;
        onePointPerUnit();
        QCOMPARE(CommentTableViewCell::heightForComment(entry), rowHeight);
        // remarkLines of the same text gives the line count behind that height.
        QCOMPARE(CommentTableViewCell::remarkLines(CommentTableViewCell::commentText(entry)), lines);
    }

    // The text's label, from 30 points down, fits its text inside the row, whatever its length.
    void theCommentFitsItsRow_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("short") << u"好"_s;
        QTest::newRow("a reply") << u"回复冰龙快倒下：是真的好听，每期都等着听小鱼解说"_s;
        QTest::newRow("long") << QString(300, u'练');
        QTest::newRow("a word without spaces") << QString(120, u'w');
    }

    void theCommentFitsItsRow()
    {
        QFETCH(QString, comment);
        // No measurer is set here, so these texts are laid out with the one already in effect.
        CommentTableViewCell cell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
        const QVariantMap entry{{u"comment"_s, comment}};
        // The row is 0, and the answered row is -1, which matches no row.
        cell.fillWithComment(entry, 0, -1);
        const QRectF label = cell.userRemark()->frame();
        QCOMPARE(label.topLeft(), QPointF(55, 30));
        QCOMPARE(label.width(), 215.0);
        // The label is at least as tall as its text needs at 215 points, and its bottom does not
        // pass the row height. On failure, the message prints both values.
        QVERIFY(label.height() >= cell.userRemark()->heightForWidth(215));
        QVERIFY2(label.bottom() <= CommentTableViewCell::heightForComment(entry),
                 qPrintable(u"%1 > %2"_s.arg(label.bottom()).arg(CommentTableViewCell::heightForComment(entry))));
    }

    // A row filled again takes the height of its new text, whatever it showed before; filling
    // measures no text (its layout is the only shaping of the comment).
    void aRefilledRowFitsItsNewComment()
    {
        // Counts every call to width. The fills below must make none.
        struct CountingMeasurer : kit::FixedAdvanceMeasurer {
            using FixedAdvanceMeasurer::FixedAdvanceMeasurer;
            double width(const QString &text, const QFont &font) const override
            {
                ++measured;
                return FixedAdvanceMeasurer::width(text, font);
            }
            mutable int measured = 0;
        };
        auto counting = std::make_shared<CountingMeasurer>(1, 20);
        kit::Context context;
        kit::setTextMeasurer(counting);
        CommentTableViewCell cell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
        const QString longer(60, u'练');
        cell.fillWithComment({{u"comment"_s, longer}}, 0, -1);
        const double fourLines = cell.userRemark()->frame().height();
        cell.fillWithComment({{u"comment"_s, u"好"_s}}, 1, -1);
        QCOMPARE(cell.userRemark()->text(), u"好"_s);
        const double oneLine = cell.userRemark()->frame().height();
        // The 60-character text lays out at 80 points and the single character at 20, so each fill
        // takes its height from its own text.
        QCOMPARE(fourLines, 80.0);
        QCOMPARE(oneLine, 20.0);
        // Row 2 is filled while row 2 is the one being answered. The long text goes back to 80
        // points, and its first character is orange.
        cell.fillWithComment({{u"comment"_s, longer}}, 2, 2);
        QCOMPARE(cell.userRemark()->frame().height(), 80.0);
        QCOMPARE(cell.userRemark()->attributedText().colorAt(0), std::optional<QColor>(QColor(255, 153, 0)));
        QCOMPARE(counting->measured, 0);
    }

    // A reused row shows no text of the comment before it, and its own time.
    void aRowWithoutCommentHasNoText()
    {
        // This uses the real clock, so only the differences of two days and three hours from now
        // matter.
        const qint64 now = kit::Clock::instance().now().toSecsSinceEpoch();
        CommentTableViewCell cell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
        cell.fillWithComment({{u"comment"_s, u"先有一条"_s}, {u"time"_s, now - 2 * 86400}}, 0, -1);
        QCOMPARE(cell.commentTime()->text(), u"2天前"_s);
        cell.fillWithComment({{u"nick"_s, u"a"_s}, {u"time"_s, now - 3 * 3600}}, 1, -1);
        // With no comment, the label keeps its place but has zero height and no text, and the time
        // is the second entry's.
        QCOMPARE(cell.userRemark()->frame(), QRectF(55, 30, 215, 0));
        QCOMPARE(cell.userRemark()->text(), u""_s);
        QCOMPARE(cell.commentTime()->text(), u"3小时前"_s);
    }

    void commentColours_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("replying");
        QTest::addColumn<QString>("expected");
        // A text that starts with the reply prefix and has a full-width colon after it shows the
        // name between them in grey and leaves the rest uncoloured. Any other text is all black,
        // and the row being answered is all orange.
        QTest::newRow("plain") << u"好看"_s << false << u"bb"_s;
        QTest::newRow("a reply: the name grey") << u"回复Bob：hi"_s << false << u"--ggg---"_s;
        // Only the first prefix and the first colon count, so the grey run is "A" alone.
        QTest::newRow("the first 回复 and the first colon") << u"回复A：回复B：x"_s << false << u"--g------"_s;
        QTest::newRow("ASCII colon: all black") << u"回复Bob:hi"_s << false << u"bbbbbbbb"_s;
        QTest::newRow("colon before 回复: all black, no range") << u"注意：回复我"_s << false << u"bbbbbb"_s;
        QTest::newRow("nobody named") << u"回复：嗯"_s << false << u"----"_s;
        QTest::newRow("the row being answered: all orange") << u"回复Bob：hi"_s << true << u"oooooooo"_s;
        QTest::newRow("empty") << u""_s << false << u""_s;
    }

    void commentColours()
    {
        QFETCH(QString, comment);
        QFETCH(bool, replying);
        QFETCH(QString, expected);
        // The 4 is the row, and it comes back as the link's value.
        const kit::AttributedString text = CommentTableViewCell::remarkText(comment, 4, replying);
        QCOMPARE(colours(text), expected);
        // An empty text has nothing to tap.
        QCOMPARE(text.links().size(), comment.isEmpty() ? 0 : 1);
        if (!comment.isEmpty()) {
            // The one link covers the whole comment and carries the row under the textClicked
            // scheme.
            QCOMPARE(text.links().first().url, QUrl(u"textClicked://"_s));
            QCOMPARE(text.links().first().length, comment.size());
            QCOMPARE(text.links().first().value.toInt(), 4);
        }
        // Paragraph and line spacing are set on every text, the empty one included.
        QCOMPARE(text.paragraphStyle().paragraphSpacing, 8.0);
        QCOMPARE(text.paragraphStyle().lineSpacing, 3.0);
    }

    void aCommentRowShowsItsEntry()
    {
        test::VirtualTime time;
        // Virtual time holds the clock at one moment, so three hours back reads the same at every
        // run.
        kit::Clock::instance().setNow(QDateTime(QDate(2014, 7, 10), QTime(12, 0)));
        CommentTableViewCell cell(kit::TableViewCell::Style::Default, CommentTableViewCell::reuseIdentifier);
        const qint64 now = kit::Clock::instance().now().toSecsSinceEpoch();
        // The "big" field holds a local file URL, yet the check below finds the bundled
        // placeholder avatar.
        cell.fillWithComment({{u"nick"_s, u"阿狸不是狐狸"_s},
                              {u"comment"_s, u"回复小鱼：<b>学到了</b>"_s},
                              {u"big"_s, u"file:///etc/passwd"_s},
                              {u"time"_s, now - 3 * 3600}},
                             2, 2);
        QCOMPARE(cell.userName()->text(), u"阿狸不是狐狸"_s);
        // Taken as text, never as markup.
        QCOMPARE(cell.userRemark()->attributedText().text(), u"回复小鱼：<b>学到了</b>"_s);
        // All 15 characters are orange, because row 2 is being answered, and that overrides the
        // grey name run.
        QCOMPARE(colours(cell.userRemark()->attributedText()), QString(15, u'o'));
        // Both the text and the avatar button carry the row as their tag.
        QCOMPARE(cell.userRemark()->tag(), 2);
        QCOMPARE(cell.userBtn()->tag(), 2);
        QCOMPARE(cell.commentTime()->text(), u"3小时前"_s);
        QVERIFY(sameImage(cell.userBtn()->image(), u"ios-touxiang.png"_s));
        QCOMPARE(cell.backgroundColor(), QColor(Qt::white));

        // Reused for an entry without a comment: no text, and its own time, not the last one's.
        cell.fillWithComment({{u"nick"_s, u"路过"_s}, {u"time"_s, now - 120}}, 3, 2);
        QCOMPARE(cell.userRemark()->text(), u""_s);
        QCOMPARE(cell.userRemark()->frame().height(), 0.0);
        QCOMPARE(cell.commentTime()->text(), u"2分钟前"_s);
    }

    void relatedTitleHeights_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("height");
        QTest::newRow("empty") << 0 << 0.0;
        // Titles wrap at 172 points in 18-point lines: 172 units fit one line, 173 need two and
        // 345 need three. An empty title takes no height.
        QTest::newRow("172: one line") << 172 << 18.0;
        QTest::newRow("173: two lines") << 173 << 36.0;
        QTest::newRow("345: three lines") << 345 << 54.0;
    }

    void relatedTitleHeights()
    {
        QFETCH(int, length);
        QFETCH(double, height);
        kit::Context context;
        onePointPerUnit();
        QCOMPARE(RecommendUserCell::titleHeight(units(length)), height);
    }

    void aRelatedRowShowsItsVideo()
    {
        RecommendUserCell cell(kit::TableViewCell::Style::Default, RecommendUserCell::reuseIdentifier);
        cell.fillWithVideo({{u"title"_s, u"小明的第一次五杀"_s},
                            {u"game"_s, u"星火远征"_s},
                            {u"nickname"_s, u"小明+战队"_s},
                            {u"totalTime"_s, u"24:09"_s}});
        QCOMPARE(cell.videoTitleLabel()->text(), u"小明的第一次五杀"_s);
        // The game is shown in square brackets on the play-count label, and the nickname on the
        // region label.
        QCOMPARE(cell.videoPlayCountLabel()->text(), u"[星火远征]"_s);
        QCOMPARE(cell.videoRegionLabel()->text(), u"小明+战队"_s);
        QCOMPARE(cell.videoPlayTime()->text(), u"24:09"_s);
        QVERIFY(sameImage(cell.videoImage()->image(), u"videoBackImage.png"_s));
        QCOMPARE(cell.backgroundColor(), QColor(Qt::white));

        // A refill with only a title clears the other labels instead of keeping the last video's
        // texts.
        cell.fillWithVideo({{u"title"_s, u"无名"_s}});
        QCOMPARE(cell.videoPlayCountLabel()->text(), u""_s);
        QCOMPARE(cell.videoRegionLabel()->text(), u""_s);
        QCOMPARE(cell.videoPlayTime()->text(), u""_s);
    }

    // One row reused down a list: the badge follows each entry and the nickname moves with it once.
    void theBadgeOfAReusedRelatedRow()
    {
        RecommendUserCell cell(kit::TableViewCell::Style::Default, RecommendUserCell::reuseIdentifier);
        // Every shift is measured from this starting position, so a move that added up over
        // refills would fail at the second shown badge.
        const double start = cell.videoRegionLabel()->frame().x();
        struct Step {
            QVariant userType;
            bool shown;
            const char *image;
            double shift;
        };
        // Type 5 after type 1 keeps the auth badge, and type 7 after a hidden badge stays hidden:
        // unknown types leave the badge as it was.
        const Step steps[] = {
            {2, true, "videoPlay_user_red.png", 16},
            {0, false, nullptr, 0},
            {3, true, "videoPlay_user_redVip.png", 16},
            {1, true, "videoPlay_user_auth.png", 16},
            {5, true, "videoPlay_user_auth.png", 16}, // unknown: as it was
            {QVariant(), false, nullptr, 0},          // missing reads 0
            {7, false, nullptr, 0},
        };
        for (const Step &step : steps) {
            cell.fillWithVideo({{u"userType"_s, step.userType}});
            QCOMPARE(!cell.userTypeImage()->isHidden(), step.shown);
            if (step.image)
                QVERIFY(sameImage(cell.userTypeImage()->image(), QString::fromLatin1(step.image)));
            // A shown badge moves the nickname 16 points right, and a hidden one puts it back at
            // the start.
            QCOMPARE(cell.videoRegionLabel()->frame().x(), start + step.shift);
        }
    }

    // The past forms from a fixed now, and a time ahead of it.
    void relativeTimes_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2014, 7, 10), QTime(12, 0));
        // Under 60 s reads as just now, and minutes are whole, so 90 s is one minute. Ten days
        // count as one week, and the extra days are dropped.
        QTest::newRow("59 s") << now.addSecs(-59) << u"刚刚"_s;
        QTest::newRow("90 s") << now.addSecs(-90) << u"1分钟前"_s;
        QTest::newRow("59 min") << now.addSecs(-59 * 60) << u"59分钟前"_s;
        QTest::newRow("3 h") << now.addSecs(-3 * 3600) << u"3小时前"_s;
        QTest::newRow("6 days") << now.addDays(-6) << u"6天前"_s;
        QTest::newRow("10 days: a week and three days") << now.addDays(-10) << u"1周前"_s;
        QTest::newRow("two months") << now.addMonths(-2) << u"2个月前"_s;
        QTest::newRow("400 days") << now.addDays(-400) << u"1年前"_s;
        // Times after now give the same forms with a negative count.
        QTest::newRow("five minutes ahead") << now.addSecs(5 * 60) << u"-5分钟前"_s;
        QTest::newRow("two days ahead") << now.addDays(2) << u"-2天前"_s;
    }

    void relativeTimes()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        const QDateTime now(QDate(2014, 7, 10), QTime(12, 0));
        // Seconds given as a number and as their decimal string give the same text.
        QCOMPARE(stringFrom1970TimeInterval(when.toSecsSinceEpoch(), now), text);
        QCOMPARE(stringFrom1970TimeInterval(QString::number(when.toSecsSinceEpoch()), now), text);
    }

    void relativeTimesOfMonthEnds()
    {
        // 31 January to 1 March: one month (to the last day of February) and one day.
        const QDateTime now(QDate(2014, 3, 1), QTime(12, 0));
        QCOMPARE(stringFrom1970TimeInterval(QDateTime(QDate(2014, 1, 31), QTime(12, 0)).toSecsSinceEpoch(), now),
                 u"1个月前"_s);
        // A string that does not parse reads as zero seconds, so it gives the whole years from the
        // epoch to now.
        QCOMPARE(stringFrom1970TimeInterval(u"not a time"_s, now), u"44年前"_s);
    }
};

KAVEL_TEST(RowsTest)
#include "tst_rows.moc"
