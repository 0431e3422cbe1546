/*
 * Checks how kit::setImageWithURL and setBackgroundImageWithURL fill image views and buttons from
 * a local test site. The tests cover the placeholder and spinner during a load, the picture once
 * it arrives, loads dropped when something else takes the slot, and refills with the address
 * already shown, which ask for nothing. The loading tests set up a temporary home and a
 * kit::Context before the site and the window, and they serve pictures made by png(). A
 * data-driven test checks that kit::WebImageBinding::addressOf keys an address exactly as QUrl
 * writes it out, fully encoded.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/WidgetFixtures.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/Context.h"
#include "kit/webimage/WebImage.h"
#include "kit/webimage/WebImageBinding.h"

#include <QBuffer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

using widgets::colorOf;
using widgets::solid;
using widgets::Window;

namespace {

// Encodes a size-by-size square of one colour as PNG bytes, so that a test can tell pictures apart
// with colorOf.
QByteArray png(const QColor &color, int size = 4)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class WebImageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void webImageReplacesThePlaceholderAndStopsTheSpinner()
    {
        test::TempHome home;
        kit::Context context;
        test::TestSite site;
        site.respond(u"/pic/red.png"_s, png(Qt::red), "image/png");
        Window window;
        auto *view = new kit::ImageView(QRectF(0, 0, 100, 100), &window.root);
        view->show();
        // The gray placeholder shows at once, and the spinner runs until the red picture replaces
        // it.
        kit::setImageWithURL(view, QUrl(site.url(u"/pic/red.png"_s)), solid(Qt::gray, 2, 2), true);
        QCOMPARE(colorOf(view->image()), QColor(Qt::gray));
        QVERIFY(view->spinner() && view->spinner()->isAnimating());
        QTRY_COMPARE(colorOf(view->image()), QColor(Qt::red));
        QVERIFY(!view->spinner()->isAnimating());
        QVERIFY(!view->isLoadingImage());

        // Refilled with the address it shows, as a reused cell for the same row: the picture stays,
        // no spinner, nothing asked again.
        kit::WebImageBinding::loader().clearMemory();
        const QUrl red(site.url(u"/pic/red.png"_s));
        kit::setImageWithURL(view, red, solid(Qt::gray, 2, 2), true);
        QCOMPARE(colorOf(view->image()), QColor(Qt::red));
        QVERIFY(!view->spinner()->isAnimating());
        QVERIFY(!view->isLoadingImage());
        QCOMPARE(site.requestCount(u"/pic/red.png"_s), 1);
        // Once another picture took its place, the address loads again.
        view->setImage(solid(Qt::green, 2, 2));
        kit::setImageWithURL(view, red, solid(Qt::gray, 2, 2), true);
        // The placeholder shows again because the view no longer holds that address.
        QCOMPARE(colorOf(view->image()), QColor(Qt::gray));
        QTRY_COMPARE(colorOf(view->image()), QColor(Qt::red));
    }

    // A reused cell: the load of the row it showed before must not land after the new image.
    void newImageCancelsTheLoadOnItsWay()
    {
        test::TempHome home;
        kit::Context context;
        test::TestSite site;
        // The old picture comes only once the test lets it (the site's thread waits, not the test).
        auto released = std::make_shared<std::atomic<bool>>(false);
        const std::string oldPicture = png(Qt::red).toStdString();
        site.handle(u"/pic/old.png"_s, [released, oldPicture](const httplib::Request &, httplib::Response &res) {
            // Waits in 5 ms steps, at most 1000 of them or about five seconds, and then answers
            // anyway.
            for (int i = 0; i < 1000 && !*released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(oldPicture, "image/png");
        });
        site.respond(u"/pic/new.png"_s, png(Qt::blue), "image/png");
        Window window;
        auto *view = new kit::ImageView(QRectF(0, 0, 100, 100), &window.root);
        view->show();
        kit::setImageWithURL(view, QUrl(site.url(u"/pic/old.png"_s)));
        // Waiting for the request ensures the old load is under way before the new address
        // replaces it.
        QTRY_COMPARE(site.requestCount(u"/pic/old.png"_s), 1);
        kit::setImageWithURL(view, QUrl(site.url(u"/pic/new.png"_s)));
        QTRY_COMPARE(colorOf(view->image()), QColor(Qt::blue));
        *released = true;

        // A second view loads the old picture afresh: by the time it has it, the first view's
        // dropped load would have landed too.
        auto *other = new kit::ImageView(QRectF(0, 100, 100, 100), &window.root);
        kit::setImageWithURL(other, QUrl(site.url(u"/pic/old.png"_s)));
        QTRY_COMPARE(colorOf(other->image()), QColor(Qt::red));
        QCOMPARE(colorOf(view->image()), QColor(Qt::blue));

        // Setting a picture by hand while the old address is loading drops that load;
        // isLoadingImage reads false right away, with no wait.
        kit::setImageWithURL(view, QUrl(site.url(u"/pic/old.png"_s)));
        view->setImage(solid(Qt::green, 2, 2));
        QVERIFY(!view->isLoadingImage());
        QCOMPARE(colorOf(view->image()), QColor(Qt::green));
    }

    // A button's image and background image of a state load each in their own slot; a picture set
    // by code for the slot drops its load, the other slot's load goes on.
    void aButtonLoadsEachSlotOnItsOwn()
    {
        test::TempHome home;
        kit::Context context;
        test::TestSite site;
        site.respond(u"/pic/blue.png"_s, png(Qt::blue), "image/png");
        site.respond(u"/pic/red.png"_s, png(Qt::red), "image/png");
        Window window;
        auto *button = new kit::Button(QRectF(0, 0, 40, 40), &window.root);
        button->show();
        // The image goes to the default slot and the background only to the highlighted state, so
        // the normal background stays null.
        kit::setImageWithURL(button, QUrl(site.url(u"/pic/blue.png"_s)), solid(Qt::gray, 2, 2));
        kit::setBackgroundImageWithURL(button, QUrl(site.url(u"/pic/red.png"_s)), solid(Qt::yellow, 2, 2),
                                       kit::ControlState::Highlighted);
        QCOMPARE(colorOf(button->image()), QColor(Qt::gray));
        QCOMPARE(colorOf(button->backgroundImage(kit::ControlState::Highlighted)), QColor(Qt::yellow));
        QVERIFY(button->backgroundImage().isNull());
        // Setting the image by code stops only the image slot's load, and the background load is
        // left to finish.
        button->setImage(solid(Qt::green, 2, 2));
        QVERIFY(!button->imageLoad(kit::Button::ImageSlot::Image)->isLoading());
        QTRY_COMPARE(colorOf(button->backgroundImage(kit::ControlState::Highlighted)), QColor(Qt::red));
        QCOMPARE(colorOf(button->image()), QColor(Qt::green));
        QVERIFY(button->backgroundImage().isNull());
    }

    void anAddressIsAskedForAsQUrlWritesIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("web");
        // Each row gives an address, the key it should get and whether it counts as a web address.
        const auto row = [](const char *name, const char *address, const char *key, bool web) {
            QTest::newRow(name) << QString::fromUtf8(address) << QString::fromUtf8(key) << web;
        };
        row("site cover", "http://127.0.0.1:8421/static/cover-12.jpg", "http://127.0.0.1:8421/static/cover-12.jpg", true);
        row("query", "https://img.example.com/a/b_c-d~e.png?w=144&h=90+x,y;z:1@2!$*",
            "https://img.example.com/a/b_c-d~e.png?w=144&h=90+x,y;z:1@2!$*", true);
        row("host alone", "http://example.com", "http://example.com", true);
        // QUrl rewrites short, hex and zero-padded IPv4 hosts as dotted decimal, and the key
        // follows that rewritten form.
        row("short IPv4", "http://127.1/a.jpg", "http://127.0.0.1/a.jpg", true);
        row("hex IPv4", "http://0x7f.0.0.1/a.jpg", "http://127.0.0.1/a.jpg", true);
        row("IPv4 with zeros", "http://127.000.0.1/a.jpg", "http://127.0.0.1/a.jpg", true);
        row("capitals", "HTTP://Example.COM/A.jpg", "http://example.com/A.jpg", true);
        row("port with a zero", "http://example.com:080/a.jpg", "http://example.com:80/a.jpg", true);
        row("empty port", "http://example.com:/a.jpg", "http://example.com/a.jpg", true);
        // Addresses that QUrl rejects get an empty key and do not count as web addresses.
        row("port too high", "http://example.com:99999/a.jpg", "", false);
        row("empty label", "http://a..b/a.jpg", "", false);
        row("hyphen first", "http://-a.com/a.jpg", "", false);
        row("space in the host", "http://1 .2.3.4/a.jpg", "", false);
        row("five numbers", "http://1.2.3.4.5/a.jpg", "http://1.2.3.4.5/a.jpg", true);
        row("name ending in a number", "http://cdn.example.123/a.jpg", "http://cdn.example.123/a.jpg", true);
        row("space", "http://example.com/a b.jpg", "http://example.com/a%20b.jpg", true);
        row("encoded tilde", "http://example.com/%7euser.jpg", "http://example.com/~user.jpg", true);
        row("Chinese path", "http://example.com/图.jpg", "http://example.com/%E5%9B%BE.jpg", true);
        row("Chinese host", "http://例子.com/a.jpg", "http://xn--fsqu00a.com/a.jpg", true);
        row("braces", "http://example.com/a{b}.jpg", "http://example.com/a%7Bb%7D.jpg", true);
        row("fragment", "http://example.com/a.jpg#top", "http://example.com/a.jpg#top", true);
        // Of the rows here, only http and https count as web. ftp, a missing host and a bare path
        // keep their key, but web is false.
        row("ftp", "ftp://example.com/a.jpg", "ftp://example.com/a.jpg", false);
        row("no host", "http:///a.jpg", "http:///a.jpg", false);
        row("path alone", "/static/a.jpg", "/static/a.jpg", false);
        row("empty", "", "", false);
    }

    // A feed's address is asked for exactly as QUrl writes it out, whether or not it had to be
    // parsed for that: the request and the cache file do not change by a byte.
    void anAddressIsAskedForAsQUrlWritesIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QFETCH(bool, web);
        // addressOf must agree with the table and with QUrl's FullyEncoded form, and it must give
        // the same key whether it is passed the string or its QUrl.
        const kit::WebImageBinding::Address asked = kit::WebImageBinding::addressOf(address);
        QCOMPARE(asked.key, key);
        QCOMPARE(asked.web, web);
        QCOMPARE(asked.key, QUrl(address).toString(QUrl::FullyEncoded));
        QCOMPARE(kit::WebImageBinding::addressOf(QUrl(address)).key, key);
    }

    // A cell filled from the feed's address strings shows the picture, and refilled with the same
    // address asks for nothing again.
    void anAddressStringLoadsLikeItsUrl()
    {
        test::TempHome home;
        kit::Context context;
        test::TestSite site;
        site.respond(u"/pic/red.png"_s, png(Qt::red), "image/png");
        Window window;
        auto *view = new kit::ImageView(QRectF(0, 0, 100, 100), &window.root);
        auto *avatar = new kit::Button(QRectF(0, 100, 40, 40), &window.root);
        view->show();
        avatar->show();
        const QString address = site.url(u"/pic/red.png"_s);
        // The string overloads are used for both the ImageView and the Button.
        kit::setImageWithURL(view, address, solid(Qt::gray, 2, 2), true);
        kit::setImageWithURL(avatar, address, solid(Qt::gray, 2, 2));
        QCOMPARE(colorOf(view->image()), QColor(Qt::gray));
        QTRY_COMPARE(colorOf(view->image()), QColor(Qt::red));
        QTRY_COMPARE(colorOf(avatar->image()), QColor(Qt::red));
        // With the memory cache cleared, refilling with the QUrl of that string still loads
        // nothing, so both forms name the same address.
        kit::WebImageBinding::loader().clearMemory();
        kit::setImageWithURL(view, QUrl(address), solid(Qt::gray, 2, 2), true);
        QCOMPARE(colorOf(view->image()), QColor(Qt::red));
        QVERIFY(!view->isLoadingImage());
    }
};

KAVEL_TEST(WebImageTest)
#include "tst_webimage.moc"
