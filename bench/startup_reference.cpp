// The yardstick for the app's start-up: the least a Qt Widgets program does to show the same screen.
//   startup-reference URL          the shell: a 320 x 568 window, one GET of the init document,
//                                  five labels from its tab names, a grab, exit
//   startup-reference --cards URL  the home tab's first cards: the init document, the home feed's
//                                  page 1 (the first tab's list), the covers of the cards that fit
//                                  on the screen, the cards painted as a list, a grab, exit
// URL is the init document's, e.g. http://127.0.0.1:8421/static/appInit_appid-1.html
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The screen the app shows: a bar of 64 points on top, the tab bar of 49 at the bottom, and the
// home list between them, its header (carousel and pinned rows) above two columns of cards.
constexpr int kWidth = 320;
constexpr int kHeight = 568;
constexpr int kListTop = 64;
constexpr int kListBottom = kHeight - 49;
constexpr int kCardWidth = 144;
constexpr int kCardHeight = 196;
constexpr int kSpacing = 10;

struct Card {
    QString title;
    QString count;
    QUrl coverURL;
    QPixmap cover;
};

// Ends as the app does under the benchmark switches: right after its frame, without tearing down.
[[noreturn]] void finish(QWidget &window, bool ok)
{
    std::_Exit(window.grab().isNull() || !ok ? 1 : 0);
}

void addTabLabels(QWidget &window, const QJsonArray &tabs)
{
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(tabs.at(i).toObject().value(u"name"_s).toString(), &window);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(i * 64, kListBottom, 64, 49);
        label->show();
    }
}

// The cards as a plain list: cover, play count and title of each, where the app places them.
class CardList : public QWidget {
public:
    CardList(QList<Card> cards, int firstTop, QWidget *parent) : QWidget(parent), m_cards(std::move(cards)), m_top(firstTop)
    {
        setGeometry(0, kListTop, kWidth, kListBottom - kListTop);
        m_title.setPixelSize(14);
        m_title.setBold(true);
        m_count.setPixelSize(13);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The covers shrunk smoothly, as the app shows them.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
        for (int i = 0; i < m_cards.size(); ++i) {
            const QRect r(kSpacing + (i % 2) * (kCardWidth + kSpacing), m_top + (i / 2) * (kCardHeight + kSpacing),
                          kCardWidth, kCardHeight);
            p.fillRect(r, Qt::white);
            p.drawPixmap(QRect(r.topLeft(), QSize(kCardWidth, 90)), m_cards[i].cover);
            p.setFont(m_count);
            p.setPen(QColor(0x99, 0x99, 0x99));
            p.drawText(QRect(r.x() + 86, r.y() + 93, 54, 20), Qt::AlignRight | Qt::AlignVCenter, m_cards[i].count);
            p.setFont(m_title);
            p.setPen(QColor(0x33, 0x33, 0x33));
            p.drawText(QRect(r.x() + 4, r.y() + 114, 136, 34), Qt::TextWordWrap, m_cards[i].title);
        }
    }

private:
    QList<Card> m_cards;
    int m_top;
    QFont m_title;
    QFont m_count;
};

// Page 1 of the home feed arrived: the covers of the cards that fit are fetched, then painted.
void showCards(QWidget &window, QNetworkAccessManager &manager, const QJsonObject &page)
{
    const qsizetype focus = page.value(u"focus"_s).toArray().size();
    const qsizetype stick = page.value(u"stick"_s).toArray().size();
    const int header = (focus > 0 ? 145 : (stick > 0 ? 10 : 0)) + int(25 * stick);
    const int firstTop = header + kSpacing;
    auto *cards = new QList<Card>;
    const QJsonArray videos = page.value(u"video"_s).toArray();
    for (int i = 0; i < videos.size() && firstTop + (i / 2) * (kCardHeight + kSpacing) < kListBottom - kListTop; ++i) {
        const QJsonObject video = videos.at(i).toObject();
        const qint64 click = video.value(u"click"_s).toInteger();
        cards->append({video.value(u"title"_s).toString(), QString::number(click),
                       QUrl(video.value(u"big"_s).toString()), {}});
    }
    if (cards->isEmpty())
        finish(window, false);
    auto *pending = new int(int(cards->size()));
    for (int i = 0; i < cards->size(); ++i) {
        QNetworkReply *reply = manager.get(QNetworkRequest(cards->at(i).coverURL));
        QObject::connect(reply, &QNetworkReply::finished, &window, [&window, reply, cards, pending, i, firstTop] {
            (*cards)[i].cover.loadFromData(reply->readAll());
            reply->deleteLater();
            if (--*pending > 0)
                return;
            auto *list = new CardList(*cards, firstTop, &window);
            list->show();
            finish(window, true);
        });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool cards = arguments.removeAll(u"--cards"_s) > 0;
    const QUrl url(arguments.value(0), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http"_s) {
        std::fprintf(stderr, "startup-reference: give [--cards] and the init document's http URL\n");
        return 2;
    }

    QWidget window;
    window.resize(kWidth, kHeight);
    window.show();

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, &window, [&] {
        reply->deleteLater();
        const QJsonObject init = QJsonDocument::fromJson(reply->readAll()).object();
        const QJsonArray tabs = init.value(u"menu"_s).toObject().value(u"tab"_s).toArray();
        addTabLabels(window, tabs);
        if (!cards)
            finish(window, !tabs.isEmpty());
        // The first tab's list, as the app fills its address: its short version (1.0) and page 1.
        QString feed = tabs.at(0).toObject().value(u"url"_s).toString();
        feed.replace(u"%s"_s, u"i1.0"_s).replace(u"%d"_s, u"1"_s);
        QNetworkReply *page = manager.get(QNetworkRequest(QUrl(feed)));
        QObject::connect(page, &QNetworkReply::finished, &window, [&window, &manager, page] {
            page->deleteLater();
            showCards(window, manager, QJsonDocument::fromJson(page->readAll()).object());
        });
    });
    return app.exec();
}
