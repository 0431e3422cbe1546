/*
 * Tests the kit's text views against Qt's own text drawing and layout: plain labels (font mapping,
 * shrinking, line limits, cutting of huge text, cached layout), shaped lines and their cache,
 * marquee scrolling, markup parsing and building into QTextDocument, and attributed labels with
 * links and ranges. Many tests compare pixels, rendering a kit view and a freshly built equivalent
 * (or a QTextDocument) onto white images and requiring equal images. Some tests install a
 * fixed-advance text measurer inside a kit::Context so sizes are exact multiples. The helpers
 * below extract document runs, take screenshots and apply one named change to a label.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"
#include "support/WidgetFixtures.h"

#include "kit/text/AttributedLabel.h"
#include "kit/controls/Button.h"
#include "kit/view/Fonts.h"
#include "kit/text/Label.h"
#include "kit/text/MarkupLabel.h"
#include "kit/text/MarqueeLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

using widgets::Window;

namespace {

// The text runs of a laid-out document: (text, pixel size, bold, colour).
struct Run {
    QString text;
    int size;
    bool bold;
    QColor color;
};

// Walks every block and every fragment in document order, so runs follow the text; adjacent text
// with equal formats comes back as one fragment, which is why tests can count runs.
QList<Run> runsOf(const QTextDocument &document)
{
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Pixel size is read from the font, so a font set by point size would report -1 here.
            runs.append({fragment.text(), format.font().pixelSize(), format.font().bold(), format.foreground().color()});
        }
    }
    return runs;
}

// What the label shows, painted on white.
QImage shot(QWidget &view)
{
    // Premultiplied ARGB filled white, so two shots compare equal only if the drawn pixels match
    // exactly.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // render() paints the widget and its children at their current size without showing a window.
    view.render(&image);
    return image;
}

// One change of what a label shows or how, by name.
void change(kit::Label &label, const QString &what)
{
    // Each name sets a value that differs from what setUpTitle gives, so the picture has to
    // change; an unknown name leaves the label untouched.
    if (what == u"text"_s)
        label.setText(u"深渊远征第二章"_s);
    else if (what == u"font"_s)
        label.setFont(kit::boldSystemFont(16));
    else if (what == u"size"_s)
        label.setFrame(QRectF(0, 0, 70, 60));
    else if (what == u"lines"_s)
        label.setNumberOfLines(1);
    else if (what == u"line break"_s)
        label.setLineBreakMode(kit::LineBreakMode::Clip);
    else if (what == u"alignment"_s)
        label.setTextAlignment(Qt::AlignRight);
    else if (what == u"colour"_s)
        label.setTextColor(Qt::red);
}

// A 136-wide, two-line title long enough to wrap and be truncated, the base state for the cache
// tests.
void setUpTitle(kit::Label &label)
{
    label.setFrame(QRectF(0, 0, 136, 60));
    label.setFont(kit::systemFont(14));
    label.setNumberOfLines(2);
    label.setText(u"深渊远征全流程解说：第一章 冰封王座全BOSS打法"_s);
}

} // namespace

class LabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Different font names, each paired with whether the mapped font must be bold.
    void fontNamesMapToTheSystemFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Helvetica-Bold") << u"Helvetica-Bold"_s << true;
        QTest::newRow("HelveticaNeue") << u"HelveticaNeue"_s << false;
        QTest::newRow("Arial-BoldMT") << u"Arial-BoldMT"_s << true;
        QTest::newRow("Forza-Medium") << u"Forza-Medium"_s << false;
    }
    void fontNamesMapToTheSystemFont()
    {
        QFETCH(QString, name);
        QFETCH(bool, bold);
        // Whatever the requested family, the result is expected to be the one family the test
        // checks, with boldness taken from the name and the pixel size passed through.
        const QFont font = kit::font(name, 17);
        QCOMPARE(font.family(), u"WenQuanYi Micro Hei"_s);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.pixelSize(), 17);
    }

    void systemFontIsTheApplicationDefault()
    {
        // The mapped family must also be the application default and installed, or the pixel
        // comparisons elsewhere would depend on fallback fonts.
        QCOMPARE(QApplication::font().family(), u"WenQuanYi Micro Hei"_s);
        QVERIFY(QFontDatabase::hasFamily(u"WenQuanYi Micro Hei"_s));
    }

    void fontShrinksToFitTheWidthDownToTheMinimumScale()
    {
        kit::Label label(QRectF(0, 0, 60, 24));
        label.setFont(kit::font(u"Helvetica-Bold"_s, 17));
        label.setText(u"一二三四五"_s);
        // With shrinking off, five bold characters keep the full 17 even though they may not fit
        // in 60.
        QCOMPARE(kit::fontSize(label.effectiveFont()), 17.0);

        // Turning shrinking on must pick a smaller size whose measured width fits 60 while keeping
        // boldness.
        label.setAdjustsFontSizeToFitWidth(true);
        const QFont shrunk = label.effectiveFont();
        QVERIFY(kit::fontSize(shrunk) < 17);
        QVERIFY(kit::textWidth(label.text(), shrunk) <= 60);
        QVERIFY(shrunk.bold());

        // With a floor of 0.9 the shrink stops above the unbounded fit; the test expects exactly
        // 16 points.
        label.setMinimumScaleFactor(0.9);
        QCOMPARE(kit::fontSize(label.effectiveFont()), 16.0);
    }

    void linesAreLimitedAndTheLastOneTruncated()
    {
        kit::Label label(QRectF(0, 0, 100, 200));
        label.setFont(kit::systemFont(14));
        label.setText(QString(u"长"_s).repeated(30));
        // The default line count is one, so thirty wide characters become a single line ending in
        // an ellipsis (U+2026).
        QCOMPARE(label.visibleLines().size(), 1);
        QVERIFY(label.visibleLines().first().endsWith(QChar(0x2026)));

        // With two lines only the second, last shown line carries the ellipsis.
        label.setNumberOfLines(2);
        const QStringList two = label.visibleLines();
        QCOMPARE(two.size(), 2);
        QVERIFY(!two[0].endsWith(QChar(0x2026)));
        QVERIFY(two[1].endsWith(QChar(0x2026)));

        // Zero means no limit: the lines, joined, give back the whole text with nothing dropped.
        label.setNumberOfLines(0);
        QCOMPARE(label.visibleLines().join(QString()), label.text());
    }

    void hugeTextIsCutBeforeItIsLaidOut_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is about 100000 UTF-16 units: the words row is 33334 times three units, the
        // emoji row 50000 surrogate pairs.
        QTest::newRow("a run without spaces") << QString(100000, u'x');
        QTest::newRow("words") << u"ab "_s.repeated(33334);
        QTest::newRow("Chinese") << u"长"_s.repeated(100000);
        QTest::newRow("pairs of UTF-16 units") << u"😀"_s.repeated(50000);
    }

    // A text from outside can be of any length; what is laid out never is.
    void hugeTextIsCutBeforeItIsLaidOut()
    {
        QFETCH(QString, text);
        // A frame a million high so height never limits the lines and only the text cut can bound
        // them.
        kit::Label label(QRectF(0, 0, 270, 1000000));
        label.setFont(kit::systemFont(13));
        label.setNumberOfLines(0);
        label.setText(text);
        // The stored text stays whole; only what is laid out is cut.
        QCOMPARE(label.text(), text);
        // Spaces are removed before counting so the words row, where line breaks may drop spaces,
        // is measured like the others.
        const QString shown = label.visibleLines().join(QString()).remove(u' ');
        // 5001 is 5000 units of text plus the ellipsis.
        QVERIFY2(shown.size() <= 5001, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // The unit before the ellipsis must not be a lone high surrogate, so a cut never splits an
        // emoji pair.
        QVERIFY(!shown.chopped(1).back().isHighSurrogate());
        QVERIFY(label.sizeThatFits(QSizeF(270, 0)).height() < 10000);
    }

    void sizeToFitKeepsTheOrigin()
    {
        kit::Context context;
        // With 10 per character and 20 per line, sizes here are exact: 13 characters give a width
        // of 130.
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(10, 20));
        kit::Label label(QRectF(5, 6, 100, 30));
        label.setText(u"abcdefghijklm"_s);
        label.sizeToFit();
        // One line: 13 × 10 = 130 wide, 20 high, and the origin (5, 6) is kept.
        QCOMPARE(label.frame(), QRectF(5, 6, 130, 20));
        label.setFrame(QRectF(5, 6, 50, 30));
        label.setNumberOfLines(0);
        label.sizeToFit();
        // With width 50 and no line limit, 5 characters per line gives 3 lines for 13 characters,
        // so 60 high at the same width and origin.
        QCOMPARE(label.frame(), QRectF(5, 6, 50, 60));
    }

    void aLabelDrawsWhatItHoldsNow_data()
    {
        QTest::addColumn<QString>("what");
        // One row per name that change() understands.
        for (const char *what : {"text", "font", "size", "lines", "line break", "alignment", "colour"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }

    // A label keeps its laid-out lines between paints; after any change it draws as a label
    // made with the new settings does.
    void aLabelDrawsWhatItHoldsNow()
    {
        QFETCH(QString, what);
        kit::Label label;
        setUpTitle(label);
        // The first paint lays out and keeps lines, so the change below must invalidate them.
        const QImage before = shot(label);
        change(label, what);
        const QImage after = shot(label);

        kit::Label fresh;
        setUpTitle(fresh);
        change(fresh, what);
        // The changed label must look exactly like one built with the new settings from the start.
        QCOMPARE(after, shot(fresh));
        // And the change must be visible, or the comparison above would prove nothing.
        QVERIFY(after != before);
    }

    void aTextMeasuredByItsLabelIsShownAsAFreshLabelShowsIt_data()
    {
        QTest::addColumn<QString>("text");
        // Alignment travels as int because the column type must be a registered metatype.
        QTest::addColumn<int>("alignment");
        // Whether the text fits in one 17-high line of a 136 wide frame when asked with room for
        // two.
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short") << u"冰封王座"_s << int(Qt::AlignLeft) << true;
        QTest::newRow("short, right") << u"冰封王座 #12"_s << int(Qt::AlignRight) << true;
        // Trailing spaces beyond the width must not count as fitting in one line.
        QTest::newRow("trailing spaces past the width") << u"冰封王座"_s + QString(40, u' ') << int(Qt::AlignHCenter)
                                                        << false;
        QTest::newRow("two lines") << u"深渊远征全流程解说：冰封王座"_s << int(Qt::AlignLeft) << false;
        QTest::newRow("cut after two") << u"深渊远征全流程解说：第一章 冰封王座全BOSS打法"_s << int(Qt::AlignLeft)
                                       << false;
        QTest::newRow("Latin words") << u"Top 10 plays of the week, part 3"_s << int(Qt::AlignLeft) << false;
        // An explicit line break is expected to still count as one line here.
        QTest::newRow("a line break") << u"冰封\n王座"_s << int(Qt::AlignLeft) << true;
    }

    // A card measures its title with the title's label, laid out for two lines, then shows it in
    // one or two: the label keeps that layout, and draws as a label made for the lines it shows.
    void aTextMeasuredByItsLabelIsShownAsAFreshLabelShowsIt()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, oneLine);
        kit::Label measured(QRectF(0, 0, 136, 17));
        measured.setFont(kit::boldSystemFont(14));
        measured.setTextAlignment(Qt::Alignment(alignment));
        measured.setText(text);
        // The line count is set after the text, so the layout measured here is the one for two
        // lines.
        measured.setNumberOfLines(2);
        // 34 is room for two 17-high lines.
        QCOMPARE(measured.fitsOnOneLine(QSizeF(136, 34)), oneLine);
        // Shrinking to one line or keeping two, and then resizing the frame, must relayout from
        // the kept two-line layout correctly.
        measured.setNumberOfLines(oneLine ? 1 : 2);
        measured.setFrame(QRectF(0, 0, 136, oneLine ? 17 : 34));

        // The fresh label gets its settings in a different order, line count before text, so the
        // comparison also checks that order does not matter.
        kit::Label fresh(QRectF(0, 0, 136, oneLine ? 17 : 34));
        fresh.setFont(kit::boldSystemFont(14));
        fresh.setTextAlignment(Qt::Alignment(alignment));
        fresh.setNumberOfLines(oneLine ? 1 : 2);
        fresh.setText(text);
        QCOMPARE(measured.visibleLines(), fresh.visibleLines());
        QCOMPARE(shot(measured), shot(fresh));
        // What it holds after that is laid out anew.
        measured.setText(u"深渊远征第二章"_s);
        fresh.setText(u"深渊远征第二章"_s);
        // A text set after reuse must be laid out anew, not drawn from the layout kept for the old
        // text.
        QCOMPARE(shot(measured), shot(fresh));
    }

    void aShapedLineMeasuresAndDrawsAsQtDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Latin") << u"Top 10 plays, week 3"_s << false;
        QTest::newRow("Chinese, bold") << u"冰封王座全BOSS打法"_s << true;
        QTest::newRow("a trailing space") << u"粉丝:8820 "_s << false;
        QTest::newRow("digits and 万") << u"12.8万"_s << false;
        // The Arabic is written as escapes so the row mixes right-to-left shaping inside Latin
        // words.
        QTest::newRow("Arabic in Latin") << u"map \u0645\u0631\u062D\u0628\u0627 now"_s << false;
    }

    // Measured and drawn from one shaping, a line is as wide and looks as QPainter draws it.
    void aShapedLineMeasuresAndDrawsAsQtDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        const QFont font = bold ? kit::boldSystemFont(14) : kit::systemFont(14);
        const auto line = kit::shapedLine(text, font);
        // The shaped width and textWidth must both equal QFontMetricsF's advance exactly, not
        // within a tolerance.
        QCOMPARE(line->width(), QFontMetricsF(font).horizontalAdvance(text));
        QCOMPARE(kit::textWidth(text, font), QFontMetricsF(font).horizontalAdvance(text));

        // Draws onto a fresh white image with the same font and grey pen, so the only difference
        // between the two images is who shapes and draws the glyphs.
        auto draw = [&](auto &&paint) {
            QImage image(260, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(QColor(0x33, 0x33, 0x33));
            paint(painter);
            return image;
        };
        // A fractional x of 6.5 checks that sub-pixel positioning matches too.
        const QImage shaped = draw([&](QPainter &p) { line->draw(p, QPointF(6.5, 20)); });
        const QImage qt = draw([&](QPainter &p) { p.drawText(QPointF(6.5, 20), text); });
        QCOMPARE(shaped, qt);
    }

    // The lines views keep drawing (a screenful of buttons' titles) stay shaped while new lines
    // pass through as a list scrolls; a line no view asks for again is let go.
    void shapedLinesStillDrawnAreKeptAndOthersLetGo()
    {
        const QFont font = kit::systemFont(12);
        // These shared pointers keep the 40 lines alive; pointer equality below shows the cache
        // returns the same object rather than a new shaping.
        QList<std::shared_ptr<const kit::ShapedLine>> shown;
        for (int i = 0; i < 40; ++i)
            shown << kit::shapedLine(u"游戏 %1"_s.arg(i), font);
        // Held only weakly, so it can expire once the cache lets it go.
        const std::weak_ptr<const kit::ShapedLine> passed = kit::shapedLine(u"只看过一次"_s, font);
        for (int frame = 0; frame < 100; ++frame) {
            for (int i = 0; i < 10; ++i)
                kit::shapedLine(u"新的一行 %1-%2"_s.arg(frame).arg(i), font);
            for (int i = 0; i < 40; ++i)
                QCOMPARE(kit::shapedLine(u"游戏 %1"_s.arg(i), font).get(), shown.at(i).get());
        }
        QVERIFY(passed.expired());
    }
};

class MarqueeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a fresh Context and the fixed measurer, 10 per character and 20 per line.
    void init()
    {
        m_context.emplace();
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(10, 20));
    }
    // Destroying the context after each test keeps the measurer from leaking into the next one.
    void cleanup() { m_context.reset(); }

    void scrollsOnlyWhenTheTextIsWiderThanTheLabel()
    {
        test::VirtualTime time;
        Window window;
        // The arguments after the frame are the speed, 50 points a second, and the fade width, 10.
        auto *label = new kit::MarqueeLabel(QRectF(34, 10, 150, 24), 50, 10, &window.root);
        label->show();
        label->setText(u"short"_s); // 50 points
        // Five seconds pass but a text that fits never scrolls.
        time.advance(5);
        QVERIFY(!label->isScrolling());
        QCOMPARE(label->scrollOffset(), 0.0);

        // Setting a wider text starts scrolling at once, without waiting for time to pass.
        label->setText(QString(u"x"_s).repeated(30)); // 300 points in 150
        QVERIFY(label->isScrolling());
        // Half a second is still inside the one-second pause at the start.
        time.advance(0.5);
        QCOMPARE(label->scrollOffset(), 0.0); // the pause at the start
        time.advance(1.0);
        QCOMPARE(label->scrollOffset(), 25.0); // 0.5 s at 50 points a second

        // Going back to a fitting text stops scrolling and returns home.
        label->setText(u"short"_s);
        QVERIFY(!label->isScrolling());
        QCOMPARE(label->scrollOffset(), 0.0);
    }

    void goesToTheEndPausesAndComesBack()
    {
        // 300 points in 150 with fades of 10: 170 points to travel, 3.4 s each way, 1 s pauses.
        const auto offset = [](double t) {
            // offsetAt takes the time, the distance, the speed and the pause length.
            return kit::MarqueeLabel::offsetAt(t, 170, 50, 1.0);
        };
        // At 1.0 the start pause has just ended, so still 0.
        QCOMPARE(offset(1.0), 0.0);
        // 1 s pause plus 3.4 s travel reaches the full 170 at 4.4.
        QCOMPARE(offset(4.4), 170.0);
        // 5.0 falls in the end pause, which lasts to 5.4.
        QCOMPARE(offset(5.0), 170.0);
        // Half the way back, 1.7 s after 5.4, is 85.
        QCOMPARE(offset(5.4 + 1.7), 85.0);
        // Home at 8.8 and held there during the next pause.
        QCOMPARE(offset(8.8 + 0.5), 0.0);
    }

    void restartGoesBackHome()
    {
        test::VirtualTime time;
        Window window;
        auto *label = new kit::MarqueeLabel(QRectF(0, 0, 150, 24), 50, 10, &window.root);
        label->show();
        label->setText(QString(u"x"_s).repeated(30));
        // Two seconds is past the start pause, so the offset is positive.
        time.advance(2.0);
        QVERIFY(label->scrollOffset() > 0);
        // Restarting returns to offset 0, and hiding stops scrolling.
        label->restartLabel();
        QCOMPARE(label->scrollOffset(), 0.0);
        label->hide();
        QVERIFY(!label->isScrolling());
    }

    // A huge title is drawn as it is measured, bounded: its end, the ellipsis, scrolls in and
    // nothing follows it into the fade.
    void aHugeTextScrollsToTheEndOfItsBoundedLine()
    {
        kit::Context context; // measured with the fonts
        test::VirtualTime time;
        Window window;
        // A speed of a million makes the travel take almost no time, so the end is reached right
        // after the start pause.
        auto *label = new kit::MarqueeLabel(QRectF(0, 0, 150, 24), 1000000, 10, &window.root);
        label->setFont(kit::systemFont(15));
        label->show();
        // Three million characters, far past the layout bound.
        label->setText(QString(3000000, u'x'));
        // kPause for the start, the travel in nearly no time, then half a second into the end
        // pause.
        time.advance(kit::MarqueeLabel::kPause + 0.5); // in the pause at the end
        const QImage image = shot(*label);
        // True if any column in [from, to) has a pixel darker than grey 200, that is, ink.
        const auto inked = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 200)
                        return true;
            return false;
        };
        // The ellipsis end must be drawn in the body of the label.
        QVERIFY(inked(20, 130));
        // The last 8 pixels, inside the 10-pixel fade at the right, must stay blank after the
        // ellipsis.
        QVERIFY(!inked(142, 150));
    }

private:
    std::optional<kit::Context> m_context;
};

class MarkupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapedTextShowsAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        // Each row has markup-like characters that escaping must turn into literal text.
        QTest::newRow("tags") << u"<b>bold</b> <font color='#FF0000'>x</font>"_s;
        QTest::newRow("paragraph end") << u"a</p><p align=right>b"_s;
        QTest::newRow("entities") << u"&lt; &amp; &#60; fish & chips"_s;
        QTest::newRow("quotes") << u"it's \"fine\""_s;
    }
    void escapedTextShowsAsWritten()
    {
        QFETCH(QString, text);
        // Escaping then stripping markup gives the original text back.
        QCOMPARE(kit::markupPlainText(kit::escapeMarkup(text)), text);
        QTextDocument document;
        kit::buildMarkupDocument(document, kit::escapeMarkup(text), kit::systemFont(15), Qt::black);
        QCOMPARE(document.toPlainText(), text);
        // No row may produce bold, so an escaped b tag stays text.
        for (const Run &run : runsOf(document))
            QVERIFY(!run.bold);
    }

    // The confirm dialog's text with an item name from the server that tries to open a tag.
    void formattedValuesCannotOpenTags()
    {
        // %@ slots are filled in order; the third value tries to close the font and paragraph and
        // open a bold tag.
        const QString markup = kit::formatMarkup(
            u"<font color='#555555'><p align=center><font size=18>%@\n\n</font>使用<font color='#FF0000'>%@积分</font>,兑换<font color='#FF0000'>%@</font></p></font>"_s,
            {u"好礼"_s, u"120"_s, u"<b>卡</b></font></p>"_s});
        QTextDocument document;
        kit::buildMarkupDocument(document, markup, kit::systemFont(15), Qt::black);
        // A single block shows the value's closing paragraph tag did not end the paragraph.
        QCOMPARE(document.blockCount(), 1);
        QCOMPARE(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QList<Run> runs = runsOf(document);
        // The value appears literally, in the red of the slot it sits in, and not bold.
        QCOMPARE(runs.last().text, u"<b>卡</b></font></p>"_s);
        QCOMPARE(runs.last().color, QColor(0xff, 0, 0));
        QVERIFY(!runs.last().bold);
    }

    void balanceMarkupGivesBoldSizedColouredRuns()
    {
        const QString markup = kit::formatMarkup(
            u"<b><font size=24 color='#FF0000'>%d</font><font size=24>积分</font></b>"_s, {u"120"_s});
        QTextDocument document;
        kit::buildMarkupDocument(document, markup, kit::systemFont(15), QColor(0x11, 0x22, 0x33));
        const QList<Run> runs = runsOf(document);
        // Two runs: the number in red and the word in the text colour given to the build, both
        // bold and size 24.
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].text, u"120"_s);
        QCOMPARE(runs[0].size, 24);
        QVERIFY(runs[0].bold);
        QCOMPARE(runs[0].color, QColor(0xff, 0, 0));
        QCOMPARE(runs[1].text, u"积分"_s);
        QCOMPARE(runs[1].size, 24);
        QVERIFY(runs[1].bold);
        // A run without a font colour takes the colour passed to buildMarkupDocument.
        QCOMPARE(runs[1].color, QColor(0x11, 0x22, 0x33));
    }

    void messageMarkupKeepsLineBreaksInItsCentredParagraph()
    {
        const QString markup = kit::formatMarkup(
            u"<font color='#555555'><p align=center><b><font size=20 color='#00FF00'>%@\n\n</font></b>%@</p></font>"_s,
            {u"兑换成功!"_s, u"请查收"_s});
        // The newlines inside the markup stay as line breaks in the plain text.
        QCOMPARE(kit::markupPlainText(markup), u"兑换成功!\n\n请查收"_s);
        QTextDocument document;
        kit::buildMarkupDocument(document, markup, kit::systemFont(15), Qt::black);
        const QList<Run> runs = runsOf(document);
        // The title run takes its own green and size 20; the body run inherits the outer grey and
        // is not bold.
        QCOMPARE(runs.first().color, QColor(0, 0xff, 0));
        QCOMPARE(runs.first().size, 20);
        QCOMPARE(runs.last().text, u"请查收"_s);
        QCOMPARE(runs.last().color, QColor(0x55, 0x55, 0x55));
        QVERIFY(!runs.last().bold);
    }

    void bracketsThatAreNoTagsStayText()
    {
        // A less-than not followed by a tag shape, and <2>, stay as written.
        QCOMPARE(kit::markupPlainText(u"a < b, c<d, 1 <2> x"_s), u"a < b, c<d, 1 <2> x"_s);
        // Unknown tags are dropped with their text kept, and br becomes a newline.
        QCOMPARE(kit::markupPlainText(u"<i>dropped</i> tag <br>next"_s), u"dropped tag \nnext"_s);
    }

    void hugeMarkupIsCutBeforeItIsLaidOut()
    {
        QTextDocument document;
        // A bold tag around 100000 escaped characters, so the cut must fall inside the markup.
        kit::buildMarkupDocument(document, u"<b>"_s + kit::escapeMarkup(QString(100000, u'x')) + u"</b>"_s,
                                 kit::systemFont(13), Qt::black, Qt::AlignLeft, 0);
        const QString shown = document.toPlainText();
        // 5000 characters plus the ellipsis.
        QCOMPARE(shown.size(), 5001);
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }

    // Each "&" looks for its ";" only as far as an entity reaches, and what shows is bounded.
    void manyAmpersandsAreReadOnce()
    {
        // Four million ampersands with no semicolon reduce to the 5000 shown plus the ellipsis.
        QCOMPARE(kit::markupPlainText(QString(4000000, u'&')), QString(5000, u'&') + u"…"_s);
        // lt and a hex reference are decoded; &ampx; is no entity and a name too long for an
        // entity stays literal, as do the a&b pieces.
        QCOMPARE(kit::markupPlainText(u"a&b"_s.repeated(4) + u"&lt;&#x41;&ampx;&verylongname;"_s),
                 u"a&ba&ba&ba&b<A&ampx;&verylongname;"_s);
    }

    void labelHeightFollowsItsWidth()
    {
        kit::MarkupLabel label(QRectF(0, 0, 280, 10));
        // Forty wide characters that wrap at either width.
        label.setText(kit::escapeMarkup(QString(u"豆"_s).repeated(40)));
        const double wide = label.heightForWidth(280);
        const double narrow = label.heightForWidth(100);
        QVERIFY(wide > 0);
        // At 100 wide the text wraps into more than twice the lines it needs at 280.
        QVERIFY(narrow > wide * 2);
        label.sizeToFitHeight();
        // sizeToFitHeight keeps origin and width and sets the height to the one computed for 280.
        QCOMPARE(label.frame(), QRectF(0, 0, 280, wide));
    }
};

class AttributedLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickInsideALinkAsksAndTellsTheDelegate()
    {
        Window window;
        auto *label = new kit::AttributedLabel(QRectF(10, 10, 300, 80), &window.root);
        label->show();
        label->setFont(kit::systemFont(14));
        kit::AttributedString text(u"前面的字 回复小明：点这里 后面"_s);
        // The link covers the three characters found at this index.
        const int at = int(text.text().indexOf(u"点这里"_s));
        // The link's value, 7, is what the selection callback receives.
        QVERIFY(text.addLink(at, 3, QUrl(u"textClicked://"_s), 7));
        label->setAttributedText(text);

        QList<QUrl> asked;
        QList<QVariant> selected;
        // Refusing the follow still lets the label report the selection below.
        label->setShouldFollowLink([&](kit::AttributedLabel *, const QUrl &url) {
            asked << url;
            return false;
        });
        label->setDidSelectLink([&](kit::AttributedLabel *, const kit::AttributedString::Link &link) { selected << link.value; });

        // The link sits on one line, so it has one rectangle.
        const QList<QRectF> rects = label->linkRects(0);
        QCOMPARE(rects.size(), 1);
        uitest::click(label, rects.first().center());
        QCOMPARE(asked, QList<QUrl>{QUrl(u"textClicked://"_s)});
        QCOMPARE(selected, QList<QVariant>{7});

        // 30 to the left of the link is plain text, so the delegate is not asked again.
        uitest::click(label, QPointF(rects.first().left() - 30, rects.first().center().y()));
        QCOMPARE(asked.size(), 1);
    }

    void clickOutsideLinksReachesTheViewBelow()
    {
        Window window;
        auto *below = new kit::Button(QRectF(0, 0, 320, 100), &window.root);
        below->show();
        int taps = 0;
        // Counts the button's taps; a click the label passes on must reach it.
        below->addTarget(nullptr, "tap", [&](kit::Button *) { ++taps; });
        // The label lies inside the button, as a comment text lies inside its row.
        auto *label = new kit::AttributedLabel(QRectF(10, 10, 300, 80), below);
        label->show();
        kit::AttributedString text(u"no link here, only text"_s);
        label->setAttributedText(text);
        // The point lies on plain text, so the click falls through to the button.
        uitest::click(label, {20, 40});
        QCOMPARE(taps, 1);
    }

    void aLabelLaysItsTextOutForItsWidthAndText_data()
    {
        QTest::addColumn<QString>("what");
        // Each row applies one change to a kept label and compares it with a label built for the
        // result.
        for (const char *what : {"narrower", "wider again", "another text", "a plain text", "measured at another width"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }

    // Laid out once and kept between uses, the text is laid out again for a new width or text:
    // the label fits and draws as one made with them.
    void aLabelLaysItsTextOutForItsWidthAndText()
    {
        QFETCH(QString, what);
        auto reply = [] {
            // A reply repeated 8 times, long enough to wrap at both widths, with two characters
            // coloured.
            kit::AttributedString text(QString(u"回复小明：练"_s).repeated(8));
            text.addColor(2, 2, QColor(123, 123, 123));
            return text;
        };
        // Builds a label at the width, lets the caller fill it, then fits its height.
        auto make = [](double width, const std::function<void(kit::AttributedLabel &)> &fill) {
            auto label = std::make_unique<kit::AttributedLabel>(QRectF(0, 0, width, 10));
            label->setFont(kit::systemFont(14));
            fill(*label);
            label->sizeToFitHeight();
            return label;
        };
        const auto kept = make(215, [&](kit::AttributedLabel &l) { l.setAttributedText(reply()); });
        const double before = kept->frame().height();
        std::unique_ptr<kit::AttributedLabel> fresh;
        // Both rows first narrow the kept label to 100.
        if (what == u"narrower"_s || what == u"wider again"_s) {
            kept->setFrame(QRectF(0, 0, 100, 10));
            kept->sizeToFitHeight();
            fresh = make(100, [&](kit::AttributedLabel &l) { l.setAttributedText(reply()); });
        }
        // After narrowing, the label must match a fresh 100-wide one, then widen back to 215.
        if (what == u"wider again"_s) {
            QCOMPARE(kept->frame(), fresh->frame());
            kept->setFrame(QRectF(0, 0, 215, 10));
            kept->sizeToFitHeight();
            fresh = make(215, [&](kit::AttributedLabel &l) { l.setAttributedText(reply()); });
        }
        if (what == u"another text"_s) {
            kept->setAttributedText(kit::AttributedString(u"好"_s));
            kept->sizeToFitHeight();
            fresh = make(215, [](kit::AttributedLabel &l) { l.setAttributedText(kit::AttributedString(u"好"_s)); });
        }
        if (what == u"a plain text"_s) {
            kept->setText(u"打卡，每期必看"_s);
            kept->sizeToFitHeight();
            fresh = make(215, [](kit::AttributedLabel &l) { l.setText(u"打卡，每期必看"_s); });
        }
        if (what == u"measured at another width"_s) {
            // Measuring at another width gives these values without changing the label's own
            // layout.
            QCOMPARE(kept->sizeThatFits(QSizeF(100, 0)).width(), 98.0);
            QCOMPARE(kept->heightForWidth(100), 136.0);
            fresh = make(215, [&](kit::AttributedLabel &l) { l.setAttributedText(reply()); });
        }
        QCOMPARE(kept->frame(), fresh->frame());
        QCOMPARE(shot(*kept), shot(*fresh));
        // The height is unchanged only where the final width and text equal the original ones.
        QCOMPARE(kept->frame().height() == before, what == u"wider again"_s || what == u"measured at another width"_s);
    }

    void aLabelDrawsItsTextAsARichTextDocumentDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("styled");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("extraHeight");
        QTest::addColumn<int>("lines");
        // A long reply that wraps several lines at 215.
        const QString reply = u"回复冰龙快倒下12：这个走位我学不来。冰龙二阶段的吐息范围太大了，我每次都贴着左边的柱子走"_s;
        QTest::newRow("a reply, wrapped, its name grey") << reply << true << int(Qt::AlignLeft) << 0 << 0;
        QTest::newRow("one short line") << u"前排支持 #3"_s << true << int(Qt::AlignLeft) << 0 << 0;
        QTest::newRow("paragraphs, an empty one among them") << u"第一段\n\n第三段 with words\n"_s << true << int(Qt::AlignLeft) << 0 << 0;
        QTest::newRow("centred in a taller label") << reply << true << int(Qt::AlignHCenter) << 23 << 0;
        QTest::newRow("right aligned, two lines shown") << reply << true << int(Qt::AlignRight) << 0 << 2;
        QTest::newRow("plain, tabs and a carriage return") << u"列\t表\r换 a\tb"_s << false << int(Qt::AlignRight) << 0 << 0;
        QTest::newRow("right to left") << u"مرحبا بالعالم، هذا نص طويل يلتف على عدة أسطر في التسمية"_s << true << int(Qt::AlignLeft) << 0 << 0;
        // 5100 characters exceed the layout cut; the row also limits to three lines.
        QTest::newRow("cut where too long") << QString(u"长"_s).repeated(5100) << false << int(Qt::AlignLeft) << 0 << 3;
    }

    // Laid out and drawn by the label itself, the text looks as Qt's rich text shows it: the same
    // lines, spacing, colours, fonts and underlines at the same pixels, and the same height.
    void aLabelDrawsItsTextAsARichTextDocumentDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, styled);
        QFETCH(int, alignment);
        QFETCH(int, extraHeight);
        QFETCH(int, lines);
        kit::AttributedString attributed(text);
        if (styled) {
            kit::ParagraphStyle paragraph;
            paragraph.alignment = Qt::Alignment(alignment);
            paragraph.lineSpacing = 3;
            paragraph.paragraphSpacing = 8;
            attributed.setParagraphStyle(paragraph);
            // A grey range, a larger bold font, an underline, a link over the whole text and a
            // second link inside it overlap on purpose.
            attributed.addColor(2, 7, QColor(123, 123, 123));
            attributed.addFont(4, 3, kit::boldSystemFont(18));
            attributed.addUnderline(8, 4);
            attributed.addLink(0, attributed.length(), QUrl(u"textClicked://"_s), 1);
            attributed.addLink(10, 3, QUrl(u"http://127.0.0.1/"_s), 2);
        }
        kit::AttributedLabel label(QRectF(0, 0, 215, 10));
        label.setFont(kit::systemFont(14));
        label.setTextColor(QColor(20, 40, 60));
        label.setLinkColor(Qt::blue);
        label.setLinksUnderlined(true);
        label.setNumberOfLines(lines);
        if (styled) {
            label.setAttributedText(attributed);
        } else {
            label.setTextAlignment(Qt::Alignment(alignment));
            label.setText(text);
        }
        label.sizeToFitHeight();

        QTextDocument document;
        // The reference document is built from the same attributed string; the plain case gets the
        // alignment as a paragraph style instead.
        kit::AttributedString built = attributed;
        if (!styled) {
            kit::ParagraphStyle plain;
            plain.alignment = Qt::Alignment(alignment);
            built.setParagraphStyle(plain);
        }
        // No link colour is given for plain text, and the last argument tells whether the ranges
        // are applied.
        built.buildDocument(document, kit::systemFont(14), QColor(20, 40, 60), styled ? QColor(Qt::blue) : QColor(), styled);
        document.setTextWidth(215);
        // The fitted height is the document height rounded up.
        QCOMPARE(label.frame().height(), std::ceil(document.size().height()));

        // extraHeight makes the label taller than its text, to check vertical centring.
        label.setFrame(QRectF(0, 0, 215, label.frame().height() + extraHeight));
        QImage expected(label.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // The reference centres the document in the taller label, never shifting upward.
            painter.translate(0, std::max(0.0, (label.height() - document.size().height()) / 2));
            double clipHeight = label.height();
            // Counts lines across blocks; when the count reaches the line limit, the clip ends at
            // that line's bottom. A limit of 0 never matches, so the full height stays.
            int seen = 0;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
                for (int i = 0; i < block.layout()->lineCount(); ++i)
                    if (++seen == lines)
                        clipHeight = blockRect.top() + block.layout()->lineAt(i).rect().bottom();
            }
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, 0, label.width(), clipHeight);
            painter.setClipRect(context.clip);
            document.documentLayout()->draw(&painter, context);
        }
        QImage drawn(label.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        // Only DrawChildren is passed, so the widget background is not painted and both images
        // start from the same white.
        label.render(&drawn, {}, {}, QWidget::DrawChildren);
        QCOMPARE(drawn, expected);
    }

    // A colour range computed from the text can come out negative (the colon before the reply word).
    void hugeAttributedTextIsCutWithItsRanges()
    {
        kit::AttributedString text(QString(100000, u'x'));
        // The red range straddles the 5000 cut and must be clipped to it.
        QVERIFY(text.addColor(4990, 20, Qt::red));
        // The link lies past the cut and must be dropped without a warning.
        QVERIFY(text.addLink(99990, 10, QUrl(u"http://127.0.0.1/end"_s)));
        QTextDocument document;
        // Any warning during the build fails the test.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        text.buildDocument(document, kit::systemFont(13), Qt::black, Qt::blue);
        const QString shown = document.toPlainText();
        QCOMPARE(shown.size(), 5001);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QCOMPARE(runsOf(document).size(), 3); // before the red run, the red run up to the cut, the ellipsis
    }

    void rangesOutsideTheTextAreRefused_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("inside") << 2 << 3 << true;
        QTest::newRow("to the end") << 0 << 8 << true;
        QTest::newRow("negative length") << 5 << -2 << false;
        QTest::newRow("negative location") << -1 << 2 << false;
        QTest::newRow("past the end") << 6 << 3 << false;
    }
    void rangesOutsideTheTextAreRefused()
    {
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        // The text is 8 characters, so 6 + 3 = 9 reaches past the end.
        kit::AttributedString text(u"回复：小明回复你"_s);
        QCOMPARE(text.addColor(location, length, Qt::gray), accepted);
        // A colour is found at the start only if the range was accepted and not empty.
        QCOMPARE(text.colorAt(std::max(0, location)).has_value(), accepted && length > 0);
    }

    void colourRangesAndLinksKeepTheirOwnColours()
    {
        kit::AttributedString text(u"回复小明：你好"_s);
        text.addColor(2, 2, QColor(123, 123, 123));
        // A link over the whole text, with no link colour given, must not replace the grey range
        // or the default colour.
        text.addLink(0, text.length(), QUrl(u"textClicked://"_s));
        QTextDocument document;
        text.buildDocument(document, kit::systemFont(14), Qt::black);
        const QList<Run> runs = runsOf(document);
        // Three runs: the first two characters, the grey name, and the rest in black.
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs[1].text, u"小明"_s);
        QCOMPARE(runs[1].color, QColor(123, 123, 123));
        QCOMPARE(runs[2].color, QColor(Qt::black));
    }
};

// Registers each test class with the runner.
KAVEL_TEST(LabelTest)
KAVEL_TEST(MarqueeTest)
KAVEL_TEST(MarkupTest)
KAVEL_TEST(AttributedLabelTest)
#include "tst_labels.moc"
