#pragma once

#include "support/TestSite.h"
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "account/FirstLoginGrant.h"
#include "app/Application.h"
#include "app/Sorvo.h"
#include "config/AppConfig.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/Bundle.h"
#include "kit/core/Settings.h"
#include "kit/http/Reachability.h"
#include "kit/lists/CollectionViewCell.h"
#include "kit/lists/ScrollView.h"
#include "kit/lists/TableViewCell.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/TabBar.h"
#include "kit/screens/TabBarItem.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/CookieStore.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/UserDefaults.h"
#include "kit/text/AttributedLabel.h"
#include "kit/text/Label.h"
#include "kit/text/MarkupLabel.h"
#include "kit/text/TextField.h"
#include "kit/text/TextView.h"
#include "kit/web/WebView.h"
#include "net/KXADSupport.h"
#include "user/UserInfo.h"
#include "video/api/VideoPlayLogic.h"
#include "video/browse/HomeMainViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

// The journeys drive the whole app as a user meets it: launched as `kavel` launches it, against
// the sample site in-process, through the widgets a user sees and touches, found by what they show.
namespace journey {

// The titles of the first two cards of the home tab. The first sits where the floating get-coins
// view may cover it; the shell is up once the second shows.
inline const QString kFirstHomeCard = u"深渊远征全流程解说：第一章 冰封王座"_s;
inline const QString kSecondHomeCard = u"萌新也能上王者？暴走打野教学"_s;

// What a widget shows as text: a label's text, a button's title, a field's text (or, while empty,
// its placeholder), a toast's or a banner's words.
inline QString textOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const kit::Label *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const kit::Button *>(widget))
        return button->currentTitle();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // A tab paints its item's title itself.
        if (auto *bar = qobject_cast<const kit::TabBar *>(button->parentWidget()))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->button(i) == button && bar->items().at(i))
                    return bar->items().at(i)->title();
        return button->text();
    }
    if (auto *field = qobject_cast<const kit::TextField *>(widget))
        return field->text().isEmpty() ? field->placeholder() : field->text();
    if (auto *view = qobject_cast<const kit::TextView *>(widget))
        return view->text();
    if (auto *label = qobject_cast<const kit::AttributedLabel *>(widget))
        return label->text();
    if (auto *label = qobject_cast<const kit::MarkupLabel *>(widget))
        return label->plainText();
    if (auto *toast = qobject_cast<const kit::Toast *>(widget))
        return toast->text();
    if (auto *banner = qobject_cast<const kit::Banner *>(widget))
        return banner->title();
    return {};
}

// The point of a widget, in window coordinates, that a finger aims at.
inline QPoint middleOf(const QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

// The app as `kavel` launches it (LaunchedApp), on a fresh install (an empty data folder, no
// cookies, no defaults), with every host pointed at the sample site, on Wi-Fi. Time is virtual:
// it moves only when a journey lets it (settle), except while the journey waits for the site or
// for media, when it follows the wall clock. At the end, even a failed one, the last screen is
// saved as journey-<name>.png beside the test binary.
class App {
public:
    explicit App(const QString &name) : m_name(name)
    {
        setUp();
        m_time = std::make_unique<test::VirtualTime>();
        kit::Clock::instance().setNow(QDateTime(QDate(2014, 7, 20), QTime(20, 0)));
    }

    ~App()
    {
        if (m_launched)
            snapshot();
        quit();
        m_time.reset();
    }

    test::FreshStart fresh;
    test::TestSite site;

    void launch()
    {
        m_launched = std::make_unique<LaunchedApp>();
        settle(0);
    }

    // The app goes away as when the user quits it: files on disk and cookies that were to outlive
    // it stay, everything held in memory goes.
    void quit()
    {
        if (!m_launched)
            return;
        QThreadPool::globalInstance()->waitForDone();
        m_launched.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
        fresh.restart();
        setUp();
    }

    kit::Window &window() { return m_launched->window(); }

    // Lets virtual time pass in small steps, so that the work the app sends through a worker and
    // back lands between them as it would.
    void settle(double seconds = 1.0)
    {
        const double step = 0.05;
        double left = seconds;
        do {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            const double now = std::min(step, left);
            m_time->advance(now);
            left -= now;
        } while (left > 1e-9);
        QThreadPool::globalInstance()->waitForDone();
        m_time->advance(0);
    }

    // Waits for what only the site or the media decoder can bring, letting time follow the wall
    // clock meanwhile (so a 12 s request timeout is 12 real seconds). False after timeoutMs.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000)
    {
        QElapsedTimer wall;
        wall.start();
        qint64 last = 0;
        while (true) {
            const qint64 now = wall.elapsed();
            m_time->advance((now - last) / 1000.0);
            last = now;
            if (condition())
                return true;
            if (now > timeoutMs)
                return false;
            QTest::qWait(5);
        }
    }

    // Lets virtual time pass, at most limit seconds, until the condition holds. For what the app
    // does by itself or with answers that come at once (a refused connection).
    bool settleUntil(const std::function<bool()> &condition, double limit = 10)
    {
        for (double passed = 0; passed <= limit; passed += 0.05) {
            QTest::qWait(2);
            settle(0.05);
            if (condition())
                return true;
        }
        return false;
    }

    // Everything a user can see now: shown, inside the window and every view around it, not faded
    // out and not under another screen. Toasts, banners and alerts over the screen come last.
    QList<QWidget *> shownWidgets()
    {
        QList<QWidget *> shown;
        if (!m_launched)
            return shown;
        for (QWidget *widget : window().findChildren<QWidget *>())
            if (isShown(widget))
                shown << widget;
        return shown;
    }

    bool isShown(QWidget *widget)
    {
        if (!widget || !kit::isVisibleOnScreen(widget) || widget->window() != &window())
            return false;
        const QPoint middle = widget->rect().center();
        for (QWidget *around = widget; around && around != &window(); around = around->parentWidget()) {
            if (!around->rect().contains(widget->mapTo(around, middle)))
                return false;
            if (auto *view = qobject_cast<kit::View *>(around); view && view->alpha() < 0.05)
                return false;
        }
        if (!window().rect().contains(middleOf(widget)))
            return false;
        // Under another screen or a floating view it is hidden: what a finger on it meets must be
        // the widget, a part of it, or (for a text that lets touches through) its own holder.
        QWidget *holder = widget;
        while (holder && holder != &window() && holder->testAttribute(Qt::WA_TransparentForMouseEvents))
            holder = holder->parentWidget();
        if (!holder || holder == &window())
            return true;
        QWidget *top = window().childAt(middleOf(widget));
        return top && (top == holder || holder->isAncestorOf(top) || top->isAncestorOf(holder));
    }

    // The shown widgets that show exactly this text, topmost last.
    QList<QWidget *> allShowing(const QString &text)
    {
        QList<QWidget *> found;
        for (QWidget *widget : shownWidgets())
            if (textOf(widget) == text)
                found << widget;
        return found;
    }

    QWidget *showing(const QString &text)
    {
        const QList<QWidget *> found = allShowing(text);
        return found.isEmpty() ? nullptr : found.last();
    }

    bool sees(const QString &text) { return showing(text) != nullptr; }

    QWidget *waitFor(const QString &text, int timeoutMs = 15000)
    {
        QWidget *found = nullptr;
        waitUntil([&] { return (found = showing(text)) != nullptr; }, timeoutMs);
        return found;
    }

    // A shown widget whose text matches the pattern, the leftmost first.
    QList<QWidget *> matching(const QRegularExpression &pattern)
    {
        QList<QWidget *> found;
        for (QWidget *widget : shownWidgets())
            if (pattern.match(textOf(widget)).hasMatch())
                found << widget;
        std::sort(found.begin(), found.end(),
                  [](QWidget *a, QWidget *b) { return middleOf(a).x() < middleOf(b).x(); });
        return found;
    }

    // A shown button that shows the bundle's image of this name.
    kit::Button *buttonWithImage(const QString &imageName)
    {
        const QImage wanted = kit::Bundle::mainBundle().image(imageName).toImage();
        if (wanted.isNull())
            return nullptr;
        kit::Button *found = nullptr;
        for (QWidget *widget : shownWidgets())
            if (auto *button = qobject_cast<kit::Button *>(widget); button && button->currentImage().toImage() == wanted)
                found = button;
        return found;
    }

    // Taps the shown button with the bundle's image of this name and lets a second pass (a screen
    // sliding in or out); false when no such button shows.
    bool tapImage(const QString &imageName)
    {
        kit::Button *button = buttonWithImage(imageName);
        if (!button)
            return false;
        tap(button);
        settle(1);
        return true;
    }

    // The toasts and banners on screen now.
    QStringList notes()
    {
        QStringList texts;
        for (QWidget *widget : shownWidgets())
            if (qobject_cast<kit::Toast *>(widget) || qobject_cast<kit::Banner *>(widget))
                texts << textOf(widget);
        return texts;
    }

    // The card or row of a list that holds the widget.
    static QWidget *cardOf(QWidget *widget)
    {
        for (QWidget *around = widget; around; around = around->parentWidget())
            if (qobject_cast<kit::CollectionViewCell *>(around) || qobject_cast<kit::TableViewCell *>(around))
                return around;
        return nullptr;
    }

    // The cards and rows on screen, as a reader goes: top to bottom, left to right.
    QList<QWidget *> cardsInReadingOrder()
    {
        QList<QWidget *> cards;
        for (QWidget *widget : shownWidgets())
            if (qobject_cast<kit::CollectionViewCell *>(widget) || qobject_cast<kit::TableViewCell *>(widget))
                cards << widget;
        std::sort(cards.begin(), cards.end(), [](QWidget *a, QWidget *b) {
            const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
            const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return cards;
    }

    bool cardShows(QWidget *card, const QString &text) { return inCard(card, text) != nullptr; }

    // The shown widget of the card that shows the text (a card's own button).
    QWidget *inCard(QWidget *card, const QString &text)
    {
        if (!card)
            return nullptr;
        for (QWidget *widget : card->findChildren<QWidget *>())
            if (textOf(widget) == text && isShown(widget))
                return widget;
        return nullptr;
    }

    // The card on screen whose cover shows the site's picture (a path under its data folder).
    QWidget *cardWithPicture(const QString &file)
    {
        for (QWidget *card : cardsInReadingOrder())
            if (showsSitePicture(coverOf(card), file))
                return card;
        return nullptr;
    }

    // The biggest picture of a card: its cover.
    kit::ImageView *coverOf(QWidget *card)
    {
        kit::ImageView *cover = nullptr;
        if (!card)
            return cover;
        for (kit::ImageView *image : card->findChildren<kit::ImageView *>())
            if (isShown(image) && (!cover || image->width() * image->height() > cover->width() * cover->height()))
                cover = image;
        return cover;
    }

    // Whether the picture shows the site's image file (a path under the site's data folder).
    static bool showsSitePicture(kit::ImageView *view, const QString &file)
    {
        const QImage expected(QDir(QStringLiteral(KAVEL_SITE_DATA_DIR)).filePath(file));
        return view && !expected.isNull()
               && view->image().toImage().convertToFormat(QImage::Format_RGB32)
                      == expected.convertToFormat(QImage::Format_RGB32);
    }

    // The player's clock: the seconds its position shows (the leftmost of its two times), or -1
    // while it shows none.
    int playClock()
    {
        static const QRegularExpression time(u"^(\\d\\d):(\\d\\d)\\s*$"_s);
        const QList<QWidget *> times = matching(time);
        if (times.isEmpty())
            return -1;
        const QRegularExpressionMatch match = time.match(textOf(times.first()));
        return match.captured(1).toInt() * 60 + match.captured(2).toInt();
    }

    // What the player area under the navigation bar shows now.
    QImage playerPicture() { return window().snapshotImage().copy(20, 80, 280, 160); }

    // The player area shows a picture, not one flat colour.
    bool showsAPicture()
    {
        const QImage shown = playerPicture();
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); y += 16)
            for (int x = 0; x < shown.width(); x += 20)
                colours.insert(shown.pixel(x, y));
        return colours.size() > 8;
    }

    // A finger on the middle of the widget: whatever the window has there takes it. False for no
    // widget.
    bool tap(QWidget *widget)
    {
        if (!widget)
            return false;
        uitest::click(widget, QRectF(widget->rect()).center());
        settle(0);
        return true;
    }

    // Taps what shows the text; false when nothing does.
    bool tap(const QString &text)
    {
        return tap(showing(text));
    }

    // Taps into a field and types: Latin text key by key, other text (Chinese) as an input method
    // commits it, the way a phone's Chinese keyboard hands over a chosen word.
    void type(QWidget *field, const QString &text)
    {
        tap(field);
        settle(0.1);
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            focus = field;
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(focus, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(focus, &commit);
        }
        settle(0);
    }

    // Empties the field with the keyboard: everything selected, then deleted.
    void clear(QWidget *field)
    {
        tap(field);
        settle(0.1);
        if (QWidget *focus = QApplication::focusWidget()) {
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(focus, Qt::Key_Backspace);
        }
        settle(0);
    }

    // The text field in the same row as the widget (a search box beside its button).
    kit::TextField *fieldBeside(QWidget *widget)
    {
        if (!widget)
            return nullptr;
        const int row = middleOf(widget).y();
        for (QWidget *shown : shownWidgets())
            if (auto *field = qobject_cast<kit::TextField *>(shown); field && std::abs(middleOf(field).y() - row) < 10)
                return field;
        return nullptr;
    }

    // The shown widget in the same row as the widget that shows the text (a field's send button).
    QWidget *besideOf(QWidget *widget, const QString &text)
    {
        if (!widget)
            return nullptr;
        const int row = middleOf(widget).y();
        for (QWidget *shown : allShowing(text))
            if (shown != widget && std::abs(middleOf(shown).y() - row) < 10)
                return shown;
        return nullptr;
    }

    void pressReturn()
    {
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Return);
        settle(0);
    }

    // A finger drags the list under the point up by distance, as when scrolling down a list.
    void scrollUp(QWidget *list, double distance)
    {
        scrollBy(list, -distance);
    }

    // A finger drags the list down by distance, back towards its top.
    void scrollDown(QWidget *list, double distance)
    {
        scrollBy(list, distance);
    }

    // Drags of at most the list's height, one after another, each let go and settled.
    void scrollBy(QWidget *list, double distance)
    {
        const double most = std::max(20.0, list->height() - 20.0);
        while (std::abs(distance) > 0.5) {
            const double step = std::clamp(distance, -most, most);
            const QPointF from(list->width() / 2.0, step < 0 ? list->height() - 10.0 : 10.0);
            uitest::drag(list, from, from + QPointF(0, step), 10);
            settle(0.5);
            distance -= step;
        }
    }

    // The innermost scroll view around a widget.
    kit::ScrollView *scrollViewAround(QWidget *widget)
    {
        for (QWidget *around = widget; around; around = around->parentWidget())
            if (auto *scroll = qobject_cast<kit::ScrollView *>(around))
                return scroll;
        return nullptr;
    }

    // Whether the tab bar's marker sits under the tab of that title.
    bool isSelectedTab(const QString &title)
    {
        QWidget *tab = nullptr;
        for (QWidget *widget : allShowing(title))
            if (qobject_cast<QAbstractButton *>(widget) && qobject_cast<kit::TabBar *>(widget->parentWidget()))
                tab = widget;
        if (!tab)
            return false;
        for (auto *marker : tab->parentWidget()->findChildren<kit::ImageView *>(Qt::FindDirectChildrenOnly))
            if (isShown(marker) && std::abs(middleOf(marker).x() - middleOf(tab).x()) < 4)
                return true;
        return false;
    }

    // The web view on screen, if any.
    kit::WebView *webView()
    {
        kit::WebView *found = nullptr;
        for (QWidget *widget : shownWidgets())
            if (auto *web = qobject_cast<kit::WebView *>(widget))
                found = web;
        return found;
    }

    // Runs a script in the page and waits for its result (invalid after timeoutMs).
    QVariant runInPage(kit::WebView *web, const QString &script, int timeoutMs = 10000)
    {
        QVariant result;
        bool done = false;
        web->stringByEvaluatingJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        waitUntil([&] { return done; }, timeoutMs);
        return result;
    }

    // Whether the page's text holds the words.
    bool pageShows(kit::WebView *web, const QString &words)
    {
        return web && runInPage(web, u"document.body ? document.body.innerText : ''"_s).toString().contains(words);
    }

    // The middle of the page's link that reads text, in the web view's coordinates; null when the
    // page has no such link in view.
    QPoint linkInPage(kit::WebView *web, const QString &text)
    {
        const QVariant place = runInPage(web, uR"((function (text) {
            for (const a of document.querySelectorAll('a')) {
                if (a.innerText.trim() !== text) continue;
                const r = a.getBoundingClientRect();
                return [r.left + r.width / 2, r.top + r.height / 2];
            }
            return null;
        })(%1))"_s.arg(quotedForScript(text)));
        const QVariantList xy = place.toList();
        if (xy.size() != 2)
            return {};
        return web->engineView()->mapTo(web, QPoint(int(xy.at(0).toDouble()), int(xy.at(1).toDouble())));
    }

    // A finger on the page's link that reads text, until the page has taken the tap: a page that
    // has just loaded may not take input yet, and a user taps again. False when the page has no
    // such link or never takes the tap.
    bool tapInPage(kit::WebView *web, const QString &text)
    {
        const QString link = quotedForScript(text);
        runInPage(web, uR"((function (text) {
            window.journeyTaps = window.journeyTaps || {};
            if (text in window.journeyTaps) return;
            window.journeyTaps[text] = 0;
            for (const a of document.querySelectorAll('a'))
                if (a.innerText.trim() === text) a.addEventListener('click', () => ++window.journeyTaps[text]);
        })(%1))"_s.arg(link));
        const auto taps = [&] { return runInPage(web, u"window.journeyTaps[%1]"_s.arg(link)).toInt(); };
        const int before = taps();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QPoint place = linkInPage(web, text);
            if (place.isNull())
                return false;
            uitest::click(web, place);
            settle(0);
            if (waitUntil([&] { return taps() > before; }, 3000))
                return true;
        }
        return false;
    }

    static QString quotedForScript(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    // On a real display the picture's name says which ("journey-1-play-xcb.png").
    QString snapshotPath() const
    {
        const QString platform = QGuiApplication::platformName();
        const QString suffix = platform == u"offscreen"_s ? QString() : u"-"_s + platform;
        return QDir(QCoreApplication::applicationDirPath()).filePath(u"journey-%1%2.png"_s.arg(m_name, suffix));
    }

    // What the user sees: offscreen, the window as its widgets draw it; on a real display, what the
    // display shows in the window's area, which is what was painted and flushed, stale parts and all.
    QImage shownImage()
    {
        if (QGuiApplication::platformName() == u"offscreen"_s)
            return window().snapshotImage();
        // Paints already asked for reach the display; nothing is repainted for the picture.
        QCoreApplication::processEvents();
        QScreen *screen = window().screen();
        if (!screen)
            return {};
        const QPoint origin = window().mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        return screen->grabWindow(0, origin.x(), origin.y(), window().width(), window().height()).toImage();
    }

    void snapshot()
    {
        if (!m_launched)
            return;
        const QImage image = shownImage();
        if (image.isNull() || !image.save(snapshotPath(), "PNG"))
            qWarning().noquote() << "could not save" << snapshotPath();
    }

    // Makes the site unreachable (nothing listens where the settings point) until siteBack().
    void siteDown()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        kit::Settings::instance().pointHostsAt(u"http://127.0.0.1:%1"_s.arg(port));
    }

    void siteBack() { site.pointSettingsHere(); }

    // The path of the init document the welcome screen fetches.
    static QString initPath() { return QUrl(AppConfig::string(u"initURL"_s)).path(); }

    // The site answers the offer-wall switch before the welcome screen's init document, as when
    // requests are answered in the order they were sent: the tab shell is then built with the
    // switch known, and shows the floating get-coins button. (The welcome screen's fetch is the
    // one that ignores cached data.)
    void answerSwitchBeforeInit()
    {
        auto switchAnswered = std::make_shared<std::atomic_bool>(false);
        site.wrap(initPath(), [switchAnswered](const httplib::Request &req, httplib::Response &res,
                                               const std::function<void()> &next) {
            const bool welcome = req.get_header_value("Cache-Control").find("no-cache") != std::string::npos;
            if (welcome) {
                for (int i = 0; i < 300 && !*switchAnswered; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            next();
            if (!welcome)
                *switchAnswered = true;
        });
    }

private:
    // What lives in memory for the whole run of the app, forgotten as a new process would.
    // What the device and the test's network give every run: Wi-Fi, and the sample site.
    void setUp()
    {
        kit::Reachability::instance().setStatusForTesting(kit::Reachability::Status::WiFi);
        site.pointSettingsHere();
    }

    QString m_name;
    std::unique_ptr<test::VirtualTime> m_time;
    std::unique_ptr<LaunchedApp> m_launched;
};

} // namespace journey
