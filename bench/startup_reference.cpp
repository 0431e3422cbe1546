// The yardstick for the app's start-up: the least a Qt Widgets program does to show a shell of the
// same init document. It opens a 320 x 568 window, makes one GET of the document over loopback,
// lays out five labels from its tab names, grabs the window and exits.
//   startup-reference URL        (the init document, e.g. http://127.0.0.1:8421/static/appInit_appid-1.html)
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QUrl url(QApplication::arguments().value(1), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"http"_s) {
        std::fprintf(stderr, "startup-reference: give the init document's http URL\n");
        return 2;
    }

    QWidget window;
    window.resize(320, 568);
    window.show();

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    int result = 1;
    QObject::connect(reply, &QNetworkReply::finished, &window, [&] {
        reply->deleteLater();
        const QJsonArray tabs = QJsonDocument::fromJson(reply->readAll()).object()
                                    .value(u"menu"_s).toObject().value(u"tab"_s).toArray();
        for (int i = 0; i < 5; ++i) {
            auto *label = new QLabel(tabs.at(i).toObject().value(u"name"_s).toString(), &window);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(i * 64, 519, 64, 49);
            label->show();
        }
        result = window.grab().isNull() || tabs.isEmpty() ? 1 : 0;
        // Ends as the app does under the benchmark switch: right after its frame, without tearing down.
        std::_Exit(result);
    });
    app.exec();
    return result;
}
