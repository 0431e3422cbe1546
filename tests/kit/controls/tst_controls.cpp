/*
 * Tests the smaller controls and helpers: hex colour parsing and one-pixel colour images, the
 * fixed and real text measurers, Slider touch events and values, ActivityIndicator and
 * ProgressView timing on a virtual clock, ImageView content modes, and the per-size caches of
 * scaled and rounded pictures. The final test checks that what a view's PictureMaker prepares
 * ahead matches what drawing would produce, and that a kept result is the one that gets drawn.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"
#include "support/WidgetFixtures.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/ProgressView.h"
#include "kit/controls/Slider.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "kit/view/TextMetrics.h"

#include <QTest>

using namespace Qt::StringLiterals;
using kit::ControlEvent;

using widgets::colorOf;
using widgets::solid;
using widgets::Window;

class ControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Any text that does not parse as six hex digits gives this fallback grey.
        const QColor grey = kit::hexFallbackColor();
        QTest::newRow("#RRGGBB") << u"#FF0000"_s << QColor(255, 0, 0);
        QTest::newRow("bare, lower case") << u"ff8800"_s << QColor(255, 136, 0);
        QTest::newRow("0x prefix") << u"0x00FF00"_s << QColor(0, 255, 0);
        // Surrounding spaces are trimmed before parsing.
        QTest::newRow("spaces around") << u" #123456 "_s << QColor(0x12, 0x34, 0x56);
        // Three-digit shorthand is not accepted.
        QTest::newRow("three digits") << u"#FFF"_s << grey;
        QTest::newRow("empty") << QString() << grey;
        QTest::newRow("not hex") << u"#12345G"_s << grey;
        QTest::newRow("sign inside") << u"+12345"_s << grey;
        // Eight digits, which would carry alpha, are rejected too.
        QTest::newRow("too long") << u"#FF000000"_s << grey;
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(kit::colorFromHex(text), color);
        // parseHexColor has a value exactly where colorFromHex does not fall back. This only holds
        // because no valid row parses to the fallback colour itself.
        QCOMPARE(kit::parseHexColor(text).has_value(), color != kit::hexFallbackColor());
    }

    void hexColourTakesAlphaAndImageFromColourIsOnePixel()
    {
        // The second argument is alpha from 0 to 1. The tolerance allows for 8-bit storage, since
        // 0.5 becomes 128/255 ≈ 0.502.
        QVERIFY(qAbs(kit::colorFromHex(u"#FF0000"_s, 0.5).alphaF() - 0.5) < 0.01);
        const QPixmap image = kit::imageFromColor(QColor(255, 237, 176));
        QCOMPARE(image.size(), QSize(1, 1));
        QCOMPARE(colorOf(image), QColor(255, 237, 176));
    }

    void fixedAdvanceMeasurerIsExact()
    {
        kit::Context context;
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(5, 20));
        // 43 characters of 5 points: exactly the 215 of a one-line comment.
        QCOMPARE(kit::textWidth(QString(43, u'字'), kit::systemFont(14)), 215.0);
        // With a width limit of 16, three 5-point characters (15 points) fit on a line. Ten
        // characters take 3 + 3 + 3 + 1 = 4 lines, and 4 × 20 = 80.
        QCOMPARE(kit::textSize(QString(10, u'a'), kit::systemFont(14), 16), QSizeF(15, 80));
        // An explicit newline splits the text into lines of 2 and 3 characters. The widest is 15
        // and the two lines are 40 high.
        QCOMPARE(kit::textSize(u"ab\ncde"_s, kit::systemFont(14)), QSizeF(15, 40));
    }

    // No fixed measurer is installed here, so real font metrics apply and only bounds can be
    // checked.
    void realMeasurerWrapsInTheWidth()
    {
        const QFont font = kit::systemFont(14);
        const QString text = QString(20, u'字');
        const double oneLine = kit::textWidth(text, font);
        QVERIFY(oneLine > 200);
        // A limit of half the one-line width plus one point leaves room for half the characters
        // per line, so the text wraps into exactly two lines.
        const QSizeF wrapped = kit::textSize(text, font, oneLine / 2 + 1);
        QVERIFY(wrapped.width() <= oneLine / 2 + 1);
        QCOMPARE(wrapped.height(), 2 * kit::lineHeight(font));
    }

    void sliderDragSendsItsEvents()
    {
        Window window;
        auto *slider = new kit::Slider(QRectF(10, 100, 224, 30), &window.root);
        slider->show();
        slider->setMaximumValue(100);
        QStringList events;
        // Each recorder captures `events` by reference and its own name by value.
        const auto record = [&](const QString &name) { return [&events, name](kit::Slider *) { events << name; }; };
        slider->addTarget(nullptr, "down", record(u"down"_s), ControlEvent::TouchDown);
        slider->addTarget(nullptr, "changed", record(u"changed"_s), ControlEvent::ValueChanged);
        slider->addTarget(nullptr, "inside", record(u"inside"_s), ControlEvent::TouchUpInside);
        slider->addTarget(nullptr, "outside", record(u"outside"_s), ControlEvent::TouchUpOutside);

        // The thumb (24 wide) travels 200 points: one point per half a unit.
        const QRectF thumb = slider->thumbRectForBounds(QRectF(slider->rect()), slider->trackRectForBounds(QRectF(slider->rect())), 0);
        uitest::press(slider, thumb.center());
        uitest::moveTo(slider, thumb.center() + QPointF(50, 0));
        uitest::moveTo(slider, thumb.center() + QPointF(100, 0));
        uitest::release(slider, thumb.center() + QPointF(100, 0));
        // The press lands on the thumb's centre and leaves the value unchanged, so the first
        // ValueChanged comes with the first move. Moving 100 points across the 200-point travel
        // gives 50 of the 100 units.
        QCOMPARE(events, (QStringList{u"down"_s, u"changed"_s, u"changed"_s, u"inside"_s}));
        QCOMPARE(slider->value(), 50.0);

        events.clear();
        uitest::press(slider, thumb.center() + QPointF(100, 0));
        // Moving 60 points down, below the 30-high slider, keeps x the same. The value does not
        // change, and the release counts as outside.
        uitest::moveTo(slider, thumb.center() + QPointF(100, 60));
        uitest::release(slider, thumb.center() + QPointF(100, 60));
        QCOMPARE(events, (QStringList{u"down"_s, u"outside"_s}));
    }

    void notContinuousSliderReportsOnceOnRelease()
    {
        Window window;
        auto *slider = new kit::Slider(QRectF(10, 100, 224, 30), &window.root);
        slider->show();
        slider->setContinuous(false);
        int changes = 0;
        // With no event given, the slider's action fires on ValueChanged, as the recorded events
        // in these tests show.
        slider->addTarget(nullptr, "changed", [&](kit::Slider *) { ++changes; });
        // The thumb's centre at value 0 is x = 12 (half its 24-point width). Dragging 100 of the
        // 200 points of travel gives 0.5 on the default range of 0 to 1.
        uitest::drag(slider, {12, 15}, {112, 15});
        QCOMPARE(changes, 1);
        QCOMPARE(slider->value(), 0.5);
        // A value set from code is clamped to the maximum and sends no event.
        slider->setValue(2); // from code: clamped, silent
        QCOMPARE(slider->value(), 1.0);
        QCOMPARE(changes, 1);
    }

    void pressOnTheTrackMovesTheThumbThere()
    {
        Window window;
        auto *slider = new kit::Slider(QRectF(10, 100, 224, 30), &window.root);
        slider->show();
        QStringList events;
        slider->addTarget(nullptr, "down", [&](kit::Slider *) { events << u"down"_s; }, ControlEvent::TouchDown);
        slider->addTarget(nullptr, "changed", [&](kit::Slider *) { events << u"changed"_s; });
        // The thumb's centre runs from x = 12 to 212, so x = 162 gives (162 − 12) / 200 = 0.75.
        // Pressing on the track jumps the thumb there and reports a change right after TouchDown.
        uitest::press(slider, {162, 15});
        QCOMPARE(events, (QStringList{u"down"_s, u"changed"_s}));
        QCOMPARE(slider->value(), 0.75);
        // The release ends the touch before the window goes away.
        uitest::release(slider, {162, 15});
    }

    void activityIndicatorHidesWhenStopped()
    {
        // VirtualTime drives the clock, so advancing one second moves the animation without real
        // waiting.
        test::VirtualTime time;
        Window window;
        auto *spinner = new kit::ActivityIndicator(kit::ActivityIndicator::Style::WhiteLarge, &window.root);
        // A new indicator starts hidden because it is not animating.
        QVERIFY(spinner->isHidden());
        QCOMPARE(spinner->size(), QSize(37, 37));
        spinner->startAnimating();
        QVERIFY(spinner->isVisible());
        time.advance(1.0);
        QVERIFY(spinner->phase() > 0.9);
        spinner->stopAnimating();
        QVERIFY(spinner->isHidden());
        spinner->setHidesWhenStopped(false);
        // Turning hidesWhenStopped off while stopped shows the indicator again.
        QVERIFY(!spinner->isHidden());
    }

    void progressIsClampedAndAnimatesOnTheClock()
    {
        test::VirtualTime time;
        kit::ProgressView progress(QRectF(0, 0, 200, 2));
        progress.setProgress(1.5);
        // Values above 1 are clamped.
        QCOMPARE(progress.progress(), 1.0);
        progress.setProgress(0.2);
        progress.setProgress(0.6, true);
        // An animated set updates progress() at once, while displayedProgress() catches up over
        // time.
        QCOMPARE(progress.progress(), 0.6);
        QCOMPARE(progress.displayedProgress(), 0.2);
        time.advance(0.1);
        QVERIFY(progress.displayedProgress() > 0.2 && progress.displayedProgress() < 0.6);
        time.advance(0.2);
        // After 0.3 s in total the displayed value has reached its target.
        QCOMPARE(progress.displayedProgress(), 0.6);
    }

    void contentModesPlaceTheImage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRectF>("rect");
        // A 40 × 20 image in a 100 × 100 view.
        QTest::newRow("scale to fill") << int(kit::ImageView::ContentMode::ScaleToFill) << QRectF(0, 0, 100, 100);
        // Aspect fit scales by min(100/40, 100/20) = 2.5, giving 100 × 50 centred at y = 25.
        QTest::newRow("aspect fit") << int(kit::ImageView::ContentMode::ScaleAspectFit) << QRectF(0, 25, 100, 50);
        // Aspect fill scales by max(2.5, 5) = 5, giving 200 × 100 centred at x = −50.
        QTest::newRow("aspect fill") << int(kit::ImageView::ContentMode::ScaleAspectFill) << QRectF(-50, 0, 200, 100);
        // Centre keeps the natural size at ((100 − 40) / 2, (100 − 20) / 2) = (30, 40).
        QTest::newRow("centre") << int(kit::ImageView::ContentMode::Center) << QRectF(30, 40, 40, 20);
        QTest::newRow("top left") << int(kit::ImageView::ContentMode::TopLeft) << QRectF(0, 0, 40, 20);
    }
    void contentModesPlaceTheImage()
    {
        QFETCH(int, mode);
        QFETCH(QRectF, rect);
        kit::ImageView view(QRectF(0, 0, 100, 100));
        view.setImage(solid(Qt::red, 40, 20));
        view.setContentMode(kit::ImageView::ContentMode(mode));
        QCOMPARE(view.imageRect(), rect);
    }

    // A picture drawn at another size is scaled once for that size and then drawn as it is, by
    // every view that shows it at that size; it still looks like the picture.
    void aScaledPictureIsKeptPerSize()
    {
        // The left half of the picture is red and the right half blue, so the halves can be told
        // apart after scaling.
        QImage source(200, 100, QImage::Format_ARGB32);
        source.fill(Qt::blue);
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                source.setPixelColor(x, y, Qt::red);
        const QPixmap picture = QPixmap::fromImage(source);

        const QPixmap half = kit::scaledPixmap(picture, QSizeF(100, 50), 1);
        QCOMPARE(half.size(), QSize(100, 50));
        // Asking again for the same size returns the kept pixmap, as the matching cache key shows.
        QCOMPARE(kit::scaledPixmap(picture, QSizeF(100, 50), 1).cacheKey(), half.cacheKey());
        QVERIFY(kit::scaledPixmap(picture, QSizeF(50, 25), 1).cacheKey() != half.cacheKey());
        // Asking for the picture's own size returns the picture itself, unscaled.
        QCOMPARE(kit::scaledPixmap(picture, QSizeF(200, 100), 1).cacheKey(), picture.cacheKey());
        QCOMPARE(half.toImage().pixelColor(10, 25), QColor(Qt::red));
        QCOMPARE(half.toImage().pixelColor(90, 25), QColor(Qt::blue));

        Window window;
        auto *view = new kit::ImageView(QRectF(0, 0, 100, 50), &window.root);
        view->setImage(picture);
        view->show();
        // The view is 100 × 50, the size already kept above.
        const QImage drawn = view->grab().toImage();
        QCOMPARE(drawn.pixelColor(10, 25), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(90, 25), QColor(Qt::blue));
        // After drawing, the kept entry is still the same pixmap, so the view drew the kept result
        // instead of scaling again.
        QCOMPARE(kit::scaledPixmap(picture, QSizeF(100, 50), 1).cacheKey(), half.cacheKey());
    }

    void aViewMakesAheadWhatItDraws_data()
    {
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<bool>("rounded");
        // Aspect fill into 144 × 90 scales 192 × 120 by 0.75, giving exactly 144 × 90.
        QTest::newRow("cover at the site's size") << false << QSize(192, 120) << QSize(144, 90) << false;
        // For a square picture, max(144/160, 90/160) = 0.9 gives 144 × 144.
        QTest::newRow("cover of another shape") << false << QSize(160, 160) << QSize(144, 144) << false;
        QTest::newRow("cover at the card's size") << false << QSize(144, 90) << QSize(144, 90) << false;
        QTest::newRow("avatar at the site's size") << true << QSize(64, 64) << QSize(30, 30) << true;
        QTest::newRow("avatar at the card's size") << true << QSize(30, 30) << QSize(30, 30) << true;
        // A 64 × 32 picture comes out at 30 × 15, and for that result no rounded version is made.
        QTest::newRow("narrow avatar") << true << QSize(64, 32) << QSize(30, 15) << false;
    }

    // What a cover view or a round avatar button makes of a picture ahead (on a loader's worker)
    // is, pixel for pixel, what it would scale and cut when drawing it; once kept, that is what the
    // view draws, without scaling or cutting it again.
    void aViewMakesAheadWhatItDraws()
    {
        QFETCH(bool, avatar);
        QFETCH(QSize, picture);
        QFETCH(QSize, drawn);
        QFETCH(bool, rounded);
        // Avatars get an alpha channel with varying translucency. Covers are opaque.
        QImage source(picture, avatar ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixelColor(x, y, QColor::fromRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256, avatar ? 128 + (x + y) % 128 : 255));
        Window window;
        kit::PictureMaker maker;
        if (avatar) {
            auto *button = new kit::Button(QRectF(4, 158, 30, 30), &window.root);
            button->setCornerRadius(15);
            button->setClipsToBounds(true);
            maker = button->pictureMaker();
        } else {
            auto *cover = new kit::ImageView(QRectF(0, 0, 144, 90), &window.root);
            cover->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
            maker = cover->pictureMaker();
        }
        const kit::MadePicture made = maker(source);
        QCOMPARE(made.pixels, drawn);
        // A scaled image is made only when the drawn size differs from the picture's size.
        QCOMPARE(made.scaled.isNull(), drawn == picture);
        QCOMPARE(!made.rounded.isNull(), rounded);

        // As the loader hands pictures over: opaque ones without an alpha channel.
        const QPixmap pixmap = QPixmap::fromImage(source, Qt::NoOpaqueDetection);
        // This is what drawing would produce by scaling at draw time.
        const QImage scaledWhenDrawn = kit::scaledPixmap(pixmap, QSizeF(drawn), 1).toImage();
        if (!made.scaled.isNull())
            QCOMPARE(made.scaled, scaledWhenDrawn);
        if (rounded)
            QCOMPARE(made.rounded, kit::roundedPixmap(QPixmap::fromImage(scaledWhenDrawn), 15).toImage());

        // Kept for a picture no view has drawn yet: what was made is what is drawn.
        QImage marked(picture, source.format());
        marked.fill(Qt::green);
        const QPixmap fresh = QPixmap::fromImage(marked, Qt::NoOpaqueDetection);
        // The copies of the made results are filled with marker colours so the test can tell
        // whether they are the ones used.
        kit::MadePicture stand = made;
        if (!stand.scaled.isNull())
            stand.scaled.fill(Qt::magenta);
        if (!stand.rounded.isNull())
            stand.rounded.fill(Qt::cyan);
        kit::keepMadePicture(fresh, stand);
        const QPixmap drawnScaled = kit::scaledPixmap(fresh, QSizeF(drawn), 1);
        // If a scaled result was kept, scaledPixmap returns its magenta. If no scaling was needed,
        // the green picture itself comes back.
        QCOMPARE(drawnScaled.toImage().pixelColor(3, 3), QColor(stand.scaled.isNull() ? Qt::green : Qt::magenta));
        if (rounded)
            QCOMPARE(kit::roundedPixmap(drawnScaled, 15).toImage().pixelColor(15, 15), QColor(Qt::cyan));
    }
};

KAVEL_TEST(ControlsTest)
#include "tst_controls.moc"
