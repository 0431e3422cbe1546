/*
 * Tests Bundle: Info.plist values, resource lookup confined to the bundle folder, plists by name,
 * image loading by screen density both synchronously and off the UI thread, edition folders
 * shadowing base files, and where the main bundle path comes from. Before each test, init writes a
 * small bundle tree into the temporary folder and points the main bundle at it. A fresh
 * kit::Context is also made in init and dropped in cleanup. The last tests switch to the shipped
 * bundle and check only the shape of its settings.
 */
#include "support/TestSupport.h"

#include "kit/core/Bundle.h"
#include "kit/core/Paths.h"
#include "kit/core/Plist.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <optional>

using namespace Qt::StringLiterals;

using kit::Bundle;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    // A failing QVERIFY returns only from this helper. The failure is recorded, but init carries
    // on.
    QVERIFY(kit::writeFileAtomically(path, data));
}

void writeImage(const QString &path, int size)
{
    // The image's folder is created first, because QImage::save does not create missing
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
}

} // namespace

class BundleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_context.emplace();
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(u"bundle"_s);
        const QString root = m_root;
        // outside.txt sits next to the bundle folder, so "../outside" would reach it if lookups
        // were not confined to the bundle.
        writeFile(m_dir.filePath(u"outside.txt"_s), "x");
        writeFile(root + u"/Info.plist"_s,
                  kit::writePlist(QVariantMap{{u"CFBundleIdentifier"_s, u"com.example.test"_s},
                                              {u"CFBundleShortVersionString"_s, u"2.3"_s}}));
        writeFile(root + u"/Colors.plist"_s, kit::writePlist(QVariantList{u"base"_s}));
        // The root dict is never closed, so this plist cannot be parsed.
        writeFile(root + u"/Broken.plist"_s, "<plist><dict>");
        writeFile(root + u"/embedded.mobileprovision"_s, "profile");
        writeFile(root + u"/html/blank.html"_s, "<html></html>");
        writeFile(root + u"/editions/LOL/Colors.plist"_s, kit::writePlist(QVariantList{u"lol"_s}));
        // logo has both 1x and 2x files, flat has only a 1x file, and sharp has only a 2x file.
        writeImage(root + u"/images/logo.png"_s, 10);
        writeImage(root + u"/images/logo@2x.png"_s, 20);
        writeImage(root + u"/images/flat.png"_s, 8);
        writeImage(root + u"/images/sharp@2x.png"_s, 16);
        // The LOL edition has its own flat.png and Colors.plist and nothing else.
        writeImage(root + u"/editions/LOL/images/flat.png"_s, 6);
        Bundle::setMainBundlePath(root);
    }

    void cleanup() { m_context.reset(); }

    void infoValues()
    {
        QCOMPARE(Bundle::mainBundle().infoValue(u"CFBundleIdentifier"_s), QVariant(u"com.example.test"_s));
        QCOMPARE(Bundle::mainBundle().infoDictionary().value(u"CFBundleShortVersionString"_s).toString(), u"2.3"_s);
        QVERIFY(!Bundle::mainBundle().infoValue(u"Missing"_s).isValid());
    }

    void pathForResource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("top level") << u"embedded"_s << u"mobileprovision"_s << u"embedded.mobileprovision"_s;
        QTest::newRow("in a sub-folder") << u"blank"_s << u"html"_s << u"html/blank.html"_s;
        // An empty type with the extension inside the name finds the same file, and sub-folders
        // are searched.
        QTest::newRow("name with its type") << u"blank.html"_s << QString() << u"html/blank.html"_s;
        QTest::newRow("missing") << u"embedded"_s << u"txt"_s << QString();
        // Names that climb out of the bundle or are absolute paths give an empty result.
        QTest::newRow("climbs out") << u"../outside"_s << u"txt"_s << QString();
        QTest::newRow("absolute") << u"/etc/hostname"_s << QString() << QString();
    }
    void pathForResource()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        const QString found = Bundle::mainBundle().pathForResource(name, type);
        QCOMPARE(found, expected.isEmpty() ? QString() : m_root + u'/' + expected);
    }

    void plistsByNameWithOrWithoutSuffix()
    {
        auto &bundle = Bundle::mainBundle();
        QCOMPARE(bundle.plist(u"Colors"_s), QVariant(QVariantList{u"base"_s}));
        QCOMPARE(bundle.plist(u"Colors.plist"_s), QVariant(QVariantList{u"base"_s}));
        QVERIFY(!bundle.plist(u"Missing"_s).isValid());
        // A file that does not parse behaves like a missing one and gives an invalid QVariant.
        QVERIFY(!bundle.plist(u"Broken"_s).isValid());
    }

    // The tests' screen is a 1x one.
    void imagesAreTakenAtTheScreensDensity()
    {
        // The density checks below depend on a 1x screen.
        QCOMPARE(qGuiApp->devicePixelRatio(), 1.0);
        auto &bundle = Bundle::mainBundle();
        // Every spelling, even the explicit @2x name, gives the 1x file on a 1x screen.
        for (const QString &name : {u"logo"_s, u"logo.png"_s, u"logo@2x.png"_s}) {
            const QPixmap logo = bundle.image(name);
            QCOMPARE(logo.devicePixelRatio(), 1.0);
            QCOMPARE(logo.size(), QSize(10, 10));
        }
        const QPixmap sharp = bundle.image(u"sharp"_s);
        // With only a 2x file, its 16 pixels load at ratio 2, which is 8 × 8 points.
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(8, 8));
        const QPixmap flat = bundle.image(u"flat.png"_s);
        QCOMPARE(flat.devicePixelRatio(), 1.0);
        QCOMPARE(flat.size(), QSize(8, 8));
        QVERIFY(bundle.image(u"nothing"_s).isNull());
    }

    void imagesDecodeOffTheUiThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("size"); // empty: no image
        // Asking for the @2x name still gives the 1x file's 10 × 10.
        QTest::newRow("1x and 2x files") << u"logo@2x.png"_s << QSizeF(10, 10);
        QTest::newRow("2x file only") << u"sharp"_s << QSizeF(8, 8);
        QTest::newRow("missing") << u"nothing"_s << QSizeF();
    }

    void imagesDecodeOffTheUiThread()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, size);
        QObject screen;
        std::optional<QPixmap> delivered;
        Bundle::mainBundle().imageAsync(name, &screen, [&](const QPixmap &pixmap) { delivered = pixmap; });
        // The callback never runs inside imageAsync itself. QTRY_VERIFY spins the event loop until
        // it arrives.
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered.has_value());
        QCOMPARE(delivered->isNull(), size.isEmpty());
        if (!size.isEmpty())
            QCOMPARE(delivered->deviceIndependentSize(), size);
    }

    void imageForAScreenThatWentAwayIsDropped()
    {
        auto *screen = new QObject;
        bool delivered = false;
        Bundle::mainBundle().imageAsync(u"logo"_s, screen, [&](const QPixmap &) { delivered = true; });
        // The receiver is deleted before the result can arrive.
        delete screen;
        QThreadPool::globalInstance()->waitForDone();
        // Waiting for the pool and flushing posted events ensures that any delivery would already
        // have happened, so `false` means the result was dropped.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!delivered);
    }

    void editionFolderShadowsFiles()
    {
        auto &bundle = Bundle::mainBundle();
        QCOMPARE(bundle.plist(u"Colors"_s), QVariant(QVariantList{u"base"_s}));
        bundle.setEdition(u"LOL"_s);
        QCOMPARE(bundle.plist(u"Colors"_s), QVariant(QVariantList{u"lol"_s}));
        QCOMPARE(bundle.image(u"flat"_s).size(), QSize(6, 6));
        // blank.html is not in the edition, so the base file is used.
        QCOMPARE(bundle.pathForResource(u"blank"_s, u"html"_s), m_root + u"/html/blank.html"_s);
        // sharp is not in the edition either, so the base 2x file still loads at ratio 2.
        QCOMPARE(bundle.image(u"sharp"_s).devicePixelRatio(), 2.0);
    }

    void defaultPathComesFromTheEnvironment()
    {
        qputenv("KAVEL_BUNDLE", m_root.toUtf8());
        // An empty path makes the main bundle read KAVEL_BUNDLE from the environment.
        Bundle::setMainBundlePath({});
        QCOMPARE(Bundle::mainBundle().bundlePath(), QDir(m_root).absolutePath());
        qunsetenv("KAVEL_BUNDLE");
        // With the variable unset, the build's default folder is used. Both results are compared
        // as absolute paths.
        Bundle::setMainBundlePath({});
        QCOMPARE(Bundle::mainBundle().bundlePath(), QDir(QString::fromUtf8(KAVEL_DEFAULT_BUNDLE_DIR)).absolutePath());
    }

    // The shipped bundle: the version the requests send, and every secret at its agreed length.
    void shippedBundleHoldsItsSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("length");
        QTest::newRow("atoken secret") << u"atokenSecret"_s << 8;
        QTest::newRow("registration salt") << u"registrationSalt"_s << 17;
        QTest::newRow("points salt") << u"pointsSalt"_s << 21;
        QTest::newRow("video API key") << u"videoAPIKey"_s << 32;
        QTest::newRow("user card key") << u"userCardAPIKey"_s << 32;
    }
    void shippedBundleHoldsItsSettings()
    {
        QFETCH(QString, key);
        QFETCH(int, length);
        // Each row reloads the shipped bundle, because init pointed the main bundle at the
        // temporary tree.
        Bundle::setMainBundlePath(QString::fromUtf8(KAVEL_DEFAULT_BUNDLE_DIR));
        const QVariantMap settings = Bundle::mainBundle().plist(u"Settings"_s).toMap();
        // Only the length of each value is checked, never its content.
        QCOMPARE(settings.value(key).toString().size(), length);
        QVERIFY(!Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s).toString().isEmpty());
    }

    void shippedSwapPairsAreDisjointAndInRange()
    {
        Bundle::setMainBundlePath(QString::fromUtf8(KAVEL_DEFAULT_BUNDLE_DIR));
        const QVariantList pairs = Bundle::mainBundle().plist(u"Settings"_s).toMap().value(u"registrationSwapPairs"_s).toList();
        // Three pairs of two positions each are expected.
        QCOMPARE(pairs.size(), 3);
        QSet<qint64> seen;
        for (const QVariant &pair : pairs) {
            const QVariantList positions = pair.toList();
            QCOMPARE(positions.size(), 2);
            for (const QVariant &position : positions) {
                // Every position must lie in 0–31.
                QVERIFY(position.toLongLong() >= 0 && position.toLongLong() < 32);
                seen.insert(position.toLongLong());
            }
        }
        // Six distinct positions across three pairs means no position appears twice.
        QCOMPARE(seen.size(), 6);
    }

private:
    // The temporary folder lives as long as the test object, so every init rewrites into the same
    // folder.
    QTemporaryDir m_dir;
    QString m_root;
    // This is optional so that each test gets a Context created in init and destroyed in cleanup.
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(BundleTest)
#include "tst_bundle.moc"
