/*
 * Resolves resource files in a bundle folder, searching an optional edition folder first. Parsed
 * plists, decoded images and sub-folder listings are cached under one mutex. The public lookups
 * lock and then call findResource, which relies on that lock being held; changing the path or the
 * edition clears all three caches. Images are keyed by base name and type, and the @2x and plain
 * files are tried in an order set by the screen's density. Decoding happens either synchronously
 * or on a global queue, with the pixmap made on the main queue.
 */
#include "kit/core/Bundle.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/CoreLog.h"
#include "kit/core/Guard.h"
#include "kit/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>

#include <array>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

QString defaultBundlePath()
{
    const QString fromEnvironment = qEnvironmentVariable("KAVEL_BUNDLE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath needs an application instance, so without one the folder beside the
    // binary is not considered.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u"/bundle"_s;
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QString::fromUtf8(KAVEL_DEFAULT_BUNDLE_DIR);
}

// Rejects empty names, absolute paths, backslashes and any "." or ".." segment; for example,
// "images/a.png" passes and "images/../Info.plist" does not.
bool isSafeRelativeName(const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(u'\\'))
        return false;
    const auto parts = QStringView(name).split(u'/');
    for (const auto &part : parts) {
        if (part == u".." || part == u".")
            return false;
    }
    return true;
}

} // namespace

Bundle::Bundle() : m_path(QDir(defaultBundlePath()).absolutePath()) {}

Bundle &Bundle::mainBundle()
{
    return Context::current().service<Bundle>();
}

void Bundle::setMainBundlePath(const QString &path)
{
    Bundle &bundle = mainBundle();
    QMutexLocker lock(&bundle.m_mutex);
    bundle.m_path = QDir(path.isEmpty() ? defaultBundlePath() : path).absolutePath();
    // The caches hold results from the old folder, so they are dropped with it.
    bundle.clearCaches();
}

QString Bundle::bundlePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

void Bundle::setEdition(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // An edition key must be a single plain segment; anything else leaves no edition rather than
    // keeping the previous one.
    m_edition = isSafeRelativeName(key) && !key.contains(u'/') ? key : QString();
    clearCaches();
}

QString Bundle::edition() const
{
    QMutexLocker lock(&m_mutex);
    return m_edition;
}

void Bundle::clearCaches()
{
    m_plists.clear();
    m_images.clear();
    m_subfolders.clear();
}

QVariantMap Bundle::infoDictionary() const
{
    return plist(u"Info"_s).toMap();
}

QVariant Bundle::infoValue(const QString &key) const
{
    return infoDictionary().value(key);
}

// Expects m_mutex to be held by the caller, since it reads the path and edition and fills
// m_subfolders. The top level of each root is tried before its sub-folders.
QString Bundle::findResource(const QString &fileName) const
{
    if (!isSafeRelativeName(fileName))
        return {};
    QStringList roots;
    if (!m_edition.isEmpty())
        roots << m_path + u"/editions/"_s + m_edition;
    roots << m_path;
    for (const QString &root : roots) {
        const QDir dir(root);
        if (!dir.exists())
            continue;
        if (QFileInfo(dir.filePath(fileName)).isFile())
            return dir.filePath(fileName);
        // A bundle does not change while the app runs: its folders are listed once.
        auto listed = m_subfolders.constFind(root);
        if (listed == m_subfolders.cend())
            listed = m_subfolders.insert(root, dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
        for (const QString &sub : *listed) {
            // The bundle's own editions folder is skipped, so another edition's files are not
            // found through the sub-folder scan.
            if (root == m_path && sub == "editions"_L1)
                continue;
            const QString candidate = dir.filePath(sub + u'/' + fileName);
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

QString Bundle::pathForResource(const QString &name, const QString &type) const
{
    QMutexLocker lock(&m_mutex);
    return findResource(type.isEmpty() ? name : name + u'.' + type);
}

QVariant Bundle::plist(const QString &name) const
{
    // Stripping a trailing ".plist" makes "Info" and "Info.plist" share one cache entry.
    const QString base = name.endsWith(".plist"_L1) ? name.chopped(6) : name;
    QMutexLocker lock(&m_mutex);
    if (auto it = m_plists.constFind(base); it != m_plists.cend())
        return *it;
    QVariant value;
    const QString path = findResource(base + u".plist"_s);
    if (!path.isEmpty()) {
        QString error;
        if (auto parsed = readPlistFile(path, &error))
            value = *parsed;
        else
            qCWarning(lcCore) << "bundle: cannot read" << path << error;
    }
    // A missing or unreadable plist is cached too, as an invalid QVariant, so it is not searched
    // for or parsed again.
    m_plists.insert(base, value);
    return value;
}

namespace {

// "name", "name.png", "name@2x.png": the image's base name and its type.
std::pair<QString, QString> imageKey(const QString &name)
{
    QString base = name;
    QString suffix = u"png"_s;
    const QString lower = name.toLower();
    for (const auto known : {".png"_L1, ".jpg"_L1, ".jpeg"_L1, ".gif"_L1}) {
        if (lower.endsWith(known)) {
            base = name.chopped(known.size());
            // Keeps the suffix's original case, without the dot: "Logo.PNG" gives base "Logo" and
            // type "PNG".
            suffix = name.right(known.size() - 1);
            break;
        }
    }
    if (base.endsWith(u"@2x"_s))
        base.chop(3);
    return {base, suffix};
}

} // namespace

// The files of an image, at the screen's density first.
QList<std::pair<QString, double>> Bundle::imageFiles(const QString &base, const QString &suffix) const
{
    const bool denseScreen = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    const std::pair<QString, double> dense{base + u"@2x."_s + suffix, 2.0};
    const std::pair<QString, double> plain{base + u'.' + suffix, 1.0};
    QList<std::pair<QString, double>> files;
    QMutexLocker lock(&m_mutex);
    // On a screen whose ratio is above 1, the @2x file is tried first; every file found is listed,
    // and decoding takes the first one that reads.
    for (const auto &[fileName, ratio] : denseScreen ? std::array{dense, plain} : std::array{plain, dense}) {
        const QString path = findResource(u"images/"_s + fileName);
        if (!path.isEmpty())
            files.append({path, ratio});
    }
    return files;
}

namespace {

// Safe on any thread.
QImage decodeImage(const QList<std::pair<QString, double>> &files, const QString &suffix)
{
    for (const auto &[path, ratio] : files) {
        // Read as its name says: asked to detect the format, Qt loads every image plugin first to ask
        // each whether it reads the file. A file whose name does not match its contents still reads.
        QImageReader reader(path, suffix.toLatin1());
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull())
            image = QImage(path);
        if (image.isNull())
            continue;
        // The ratio makes an @2x image lay out at half its pixel size.
        image.setDevicePixelRatio(ratio);
        return image;
    }
    return {};
}

} // namespace

QPixmap Bundle::image(const QString &name) const
{
    const auto [base, suffix] = imageKey(name);
    const QString key = base + u'.' + suffix;
    {
        QMutexLocker lock(&m_mutex);
        if (auto it = m_images.constFind(key); it != m_images.cend())
            return *it;
    }
    const QPixmap pixmap = QPixmap::fromImage(decodeImage(imageFiles(base, suffix), suffix));
    QMutexLocker lock(&m_mutex);
    m_images.insert(key, pixmap);
    return pixmap;
}

void Bundle::imageAsync(const QString &name, QObject *context, std::function<void(const QPixmap &)> done) const
{
    const auto [base, suffix] = imageKey(name);
    {
        QMutexLocker lock(&m_mutex);
        if (auto it = m_images.constFind(base + u'.' + suffix); it != m_images.cend()) {
            // A cache hit is also handed to the main queue, just as a decoded image is.
            mainAsync(context, [done, pixmap = *it] { done(pixmap); });
            return;
        }
    }
    // Pixmaps belong to the UI thread.
    const auto decoded = guard(context, [done = std::move(done)](const QImage &image) { done(QPixmap::fromImage(image)); });
    // The file list is resolved here, under the lock, before the work moves to the global queue.
    globalAsync([files = imageFiles(base, suffix), suffix, decoded] {
        QImage image = decodeImage(files, suffix);
        mainAsync([decoded, image = std::move(image)] { decoded(image); });
    });
}

} // namespace kit
