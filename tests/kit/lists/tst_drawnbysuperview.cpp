/*
 * Checks labels and image views drawn by their superview instead of painted as their own widgets.
 * They must produce the same pixels as a self-painted copy, repaint the right area of the
 * superview on every change, keep their hidden state apart from Qt's, and pass a child spinner's
 * turns on to the card. Card builds a shown white 200×120 window with a 180×100 content view at
 * (10, 10), and one part made by a Build function with drawing by the superview on or off. alike
 * compares two grabs with a small colour tolerance. PaintLog collects the regions of paint events
 * through an event filter, and paintPending flushes posted events and update requests so repaints
 * happen before a check.
 */
#include "support/TestSupport.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/view/Fonts.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// A list cell's labels and pictures are drawn by their superview, not painted by Qt one by one:
// they must look, change and hide exactly as the views they are.
namespace {

// A picture larger than the views showing it, with a different colour in each quarter, so that a
// shift, a scale or a missing clip shows.
QPixmap quarters(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // Using width - width / 2 for the second half covers every column even when the width is odd.
    // For 90×60 each quarter is 45×30.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return pixmap;
}

using Build = std::function<kit::View *(kit::View *superview)>;

// A card-like superview holding one part, in a shown window.
struct Card {
    kit::View window;
    kit::View *content = nullptr;
    kit::View *part = nullptr;

    Card(const Build &build, bool drawn)
    {
        window.resize(200, 120);
        window.setBackgroundColor(Qt::white);
        content = new kit::View(QRectF(10, 10, 180, 100), &window);
        part = build(content);
        // Switched after build so the part already sits in the content view when drawing passes to
        // it.
        part->setDrawnBySuperview(drawn);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Converted to one format so that pixelColor compares like with like between grabs.
    QImage image() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Whether two images differ by more than a blend's rounding at more than `stray` pixels.
bool alike(const QImage &a, const QImage &b, int stray)
{
    // Images of different sizes never count as alike.
    if (a.size() != b.size())
        return false;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // A pixel counts as differing when any channel is more than 2 apart. The function
            // returns true when at most `stray` pixels differ.
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2
                || std::abs(p.blue() - q.blue()) > 2)
                ++differing;
        }
    }
    return differing <= stray;
}

// The regions of the paint events a widget receives.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint event still reach the widget; the filter only records it.
        return false;
    }
};

void paintPending()
{
    QCoreApplication::processEvents();
    // Update requests are sent explicitly so pending repaints run now rather than on a later event
    // loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

kit::Label *label(kit::View *superview, const QRectF &frame, const QString &text)
{
    auto *part = new kit::Label(frame, superview);
    part->setFont(kit::boldSystemFont(14));
    part->setTextColor(QColor(0x33, 0x33, 0x33));
    part->setText(text);
    return part;
}

kit::ImageView *picture(kit::View *superview, const QRectF &frame, kit::ImageView::ContentMode mode)
{
    auto *part = new kit::ImageView(frame, superview);
    part->setContentMode(mode);
    // A 90×60 picture, larger than several of the frames it is shown in.
    part->setImage(quarters(90, 60));
    return part;
}

} // namespace

class DrawnBySuperviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksAsTheViewPaintedByItself_data()
    {
        QTest::addColumn<Build>("build");
        // Rounded corners are cut by a widget mask or by a clip path: the two step differently at
        // a few edge pixels.
        QTest::addColumn<int>("stray");
        QTest::newRow("one-line label")
            << Build([](kit::View *s) { return label(s, {4, 4, 136, 17}, u"暴走打野教学 first"_s); }) << 0;
        QTest::newRow("two-line label, truncated") << Build([](kit::View *s) {
            kit::Label *part = label(s, {4, 30, 120, 34}, u"萌新也能上王者？暴走打野教学，一个很长很长很长的标题"_s);
            part->setNumberOfLines(2);
            return part;
        }) << 0;
        QTest::newRow("right-aligned label on a colour") << Build([](kit::View *s) {
            kit::Label *part = label(s, {100, 60, 54, 20}, u"10.0万"_s);
            part->setTextAlignment(Qt::AlignRight);
            part->setBackgroundColor(QColor(255, 237, 176));
            return part;
        }) << 0;
        QTest::newRow("picture filling and clipped, off-centre") << Build([](kit::View *s) {
            // The fractional x tests placement off the pixel grid. Fill scales by max(71/90,
            // 33/60) ≈ 0.79, giving 71×47, which the clip cuts to 33 points high.
            kit::ImageView *part = picture(s, {3.5, 5, 71, 33}, kit::ImageView::ContentMode::ScaleAspectFill);
            part->setClipsToBounds(true);
            return part;
        }) << 0;
        QTest::newRow("picture fitting") << Build([](kit::View *s) {
            // Fit scales by min(100/90, 40/60) ≈ 0.67, giving 60×40 centred with 20 points free on
            // each side.
            return picture(s, {20, 20, 100, 40}, kit::ImageView::ContentMode::ScaleAspectFit);
        }) << 0;
        QTest::newRow("half-transparent picture") << Build([](kit::View *s) {
            kit::ImageView *part = picture(s, {10, 10, 90, 60}, kit::ImageView::ContentMode::ScaleToFill);
            // At alpha 0.5 each quarter blends with the white card behind it.
            part->setAlpha(0.5);
            return part;
        }) << 0;
        QTest::newRow("rounded, clipped picture") << Build([](kit::View *s) {
            kit::ImageView *part = picture(s, {40, 40, 40, 40}, kit::ImageView::ContentMode::ScaleAspectFill);
            part->setCornerRadius(8);
            part->setClipsToBounds(true);
            // Up to 40 pixels may differ, for the rounded edges mentioned above.
            return part;
        }) << 40;
    }

    void looksAsTheViewPaintedByItself()
    {
        QFETCH(Build, build);
        QFETCH(int, stray);
        Card painted(build, false);
        Card drawn(build, true);
        // Qt does not see the drawn part as visible, so everything in this grab comes from the
        // superview's drawing.
        QVERIFY(!drawn.part->QWidget::isVisible());
        const QImage expected = painted.image();
        const QImage actual = drawn.image();
        if (!alike(expected, actual, stray)) {
            // On a mismatch both grabs are saved so the difference can be inspected.
            expected.save(QDir::temp().filePath(u"drawn-expected.png"_s));
            actual.save(QDir::temp().filePath(u"drawn-actual.png"_s));
            QFAIL("the part drawn by its superview looks different (images in the temporary folder)");
        }
    }

    // Qt repaints nothing for a widget it sees hidden: every change asks the superview instead.
    void changesRepaintTheirAreaOfTheSuperview_data()
    {
        using Change = std::function<void(kit::Label *)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QRect>("area");
        const QRect where(4, 4, 136, 17);
        QTest::newRow("text") << Change([](kit::Label *l) { l->setText(u"another title"_s); }) << where;
        QTest::newRow("colour") << Change([](kit::Label *l) { l->setTextColor(Qt::red); }) << where;
        QTest::newRow("font") << Change([](kit::Label *l) { l->setFont(kit::systemFont(11)); }) << where;
        QTest::newRow("hidden") << Change([](kit::Label *l) { l->setHidden(true); }) << where;
        // The union of the old frame (4, 4, 136, 17) and the new one (30, 60, 136, 17) spans x
        // 4–166 and y 4–77.
        QTest::newRow("moved: where it was and where it is")
            << Change([](kit::Label *l) { l->setFrame(QRectF(30, 60, 136, 17)); }) << QRect(4, 4, 162, 73);
        // The grown frame already contains the old one, so its own area is all that must repaint.
        QTest::newRow("grown") << Change([](kit::Label *l) { l->setFrame(QRectF(4, 4, 170, 34)); })
                               << QRect(4, 4, 170, 34);
        QTest::newRow("fading") << Change([](kit::Label *l) { l->setAlpha(0.3); }) << where;
        QTest::newRow("disabled") << Change([](kit::Label *l) { l->setEnabled(false); }) << where;
        // Deleting the part must clear where it was drawn.
        QTest::newRow("deleted") << Change([](kit::Label *l) { delete l; }) << where;
    }

    void changesRepaintTheirAreaOfTheSuperview()
    {
        using Change = std::function<void(kit::Label *)>;
        QFETCH(Change, change);
        QFETCH(QRect, area);
        Card card([](kit::View *s) { return label(s, {4, 4, 136, 17}, u"a title"_s); }, true);
        // Flushes the first paint before logging, so the log holds only what the change caused.
        paintPending();
        PaintLog log(card.content);
        change(static_cast<kit::Label *>(card.part));
        paintPending();
        QVERIFY2(log.painted.contains(area), "the superview did not repaint the part's area");
    }

    void hiddenIsThePhonesStateNotQts()
    {
        kit::View window;
        window.resize(100, 100);
        auto *superview = new kit::View(QRectF(0, 0, 100, 100), &window);
        auto *part = new kit::Label(QRectF(0, 0, 50, 20), superview);
        // Hidden before drawing passes to the superview, to check that the kit's hidden state
        // survives the switch.
        part->setHidden(true);
        part->setDrawnBySuperview(true);
        window.show();
        QVERIFY(part->isHidden());
        QVERIFY(!kit::isVisibleOnScreen(part));

        part->setHidden(false);
        QVERIFY(!part->isHidden());
        QVERIFY(kit::isVisibleOnScreen(part));
        // Shown to the kit and counted as on screen, while Qt keeps the widget itself hidden.
        QVERIFY(!part->QWidget::isVisible());

        window.hide();
        // Being on screen also follows the window, not just the part's own hidden flag.
        QVERIFY(!kit::isVisibleOnScreen(part));
        window.show();

        // Painted by Qt again, as it was left.
        part->setDrawnBySuperview(false);
        // When Qt paints the part again, it takes the kit's current hidden state.
        QVERIFY(part->QWidget::isVisible());
        part->setDrawnBySuperview(true);
        part->setHidden(true);
        part->setDrawnBySuperview(false);
        // Hiding done while drawn carries over to Qt when drawing is switched back.
        QVERIFY(part->QWidget::isHidden());
    }

    // A spinner inside a drawn picture is no widget Qt paints either: its turns reach the card.
    void aSpinnerInsideADrawnPictureKeepsTurning()
    {
        test::VirtualTime time;
        Card card([](kit::View *s) { return picture(s, {10, 10, 90, 60}, kit::ImageView::ContentMode::ScaleToFill); },
                  true);
        auto *spinner = new kit::ActivityIndicator(kit::ActivityIndicator::Style::Gray, card.part);
        // The spinner's frame in the picture at (10, 10) puts it at (45, 30) in the content view
        // and at (55, 40) in the window.
        spinner->setFrame(QRectF(35, 20, 20, 20));
        paintPending();
        PaintLog log(card.content);
        spinner->startAnimating();
        time.advance(0.5);
        paintPending();
        const QRect inContent(45, 30, 20, 20);
        QVERIFY(log.painted.contains(inContent));
        const QRect inWindow = inContent.translated(10, 10);
        // Keeps the spinning pixels to compare with the area after stopping.
        const QImage spinning = card.image().copy(inWindow);

        // Clears the log so only the stop's repaint is checked.
        log.painted = {};
        spinner->stopAnimating();
        paintPending();
        QVERIFY2(log.painted.contains(inContent), "the stopped spinner stays drawn");
        QVERIFY(spinner->isHidden());
        // If the area looked the same after the spinner hid, the spinner was never drawn while
        // turning.
        QVERIFY2(card.image().copy(inWindow) != spinning, "the spinner was never drawn");
    }
};

KAVEL_TEST(DrawnBySuperviewTest)
#include "tst_drawnbysuperview.moc"
