#include "kit/core/Bundle.h"

#include "kit/core/CoreLog.h"
#include "kit/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

QString defaultBundlePath()
{
    const QString fromEnvironment = qEnvironmentVariable("KAVEL_BUNDLE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u"/bundle"_s;
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QString::fromUtf8(KAVEL_DEFAULT_BUNDLE_DIR);
}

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

std::unique_ptr<Bundle> &mainInstance()
{
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

QMutex &mainMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

Bundle::Bundle(const QString &path) : m_path(QDir(path).absolutePath()) {}

Bundle &Bundle::mainBundle()
{
    QMutexLocker lock(&mainMutex());
    auto &bundle = mainInstance();
    if (!bundle)
        bundle.reset(new Bundle(defaultBundlePath()));
    return *bundle;
}

void Bundle::setMainBundlePath(const QString &path)
{
    Bundle &bundle = mainBundle();
    QMutexLocker lock(&bundle.m_mutex);
    bundle.m_path = QDir(path.isEmpty() ? defaultBundlePath() : path).absolutePath();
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
}

QVariantMap Bundle::infoDictionary() const
{
    return plist(u"Info"_s).toMap();
}

QVariant Bundle::infoValue(const QString &key) const
{
    return infoDictionary().value(key);
}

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
        const auto subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &sub : subfolders) {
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
    m_plists.insert(base, value);
    return value;
}

QPixmap Bundle::image(const QString &name) const
{
    QString base = name;
    QString suffix = u"png"_s;
    const QString lower = name.toLower();
    for (const auto known : {".png"_L1, ".jpg"_L1, ".jpeg"_L1, ".gif"_L1}) {
        if (lower.endsWith(known)) {
            base = name.chopped(known.size());
            suffix = name.right(known.size() - 1);
            break;
        }
    }
    if (base.endsWith(u"@2x"_s))
        base.chop(3);
    QMutexLocker lock(&m_mutex);
    if (auto it = m_images.constFind(base + u'.' + suffix); it != m_images.cend())
        return *it;
    QPixmap pixmap;
    const std::pair<QString, double> dense{base + u"@2x."_s + suffix, 2.0};
    const std::pair<QString, double> plain{base + u'.' + suffix, 1.0};
    const bool denseScreen = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    for (const auto &[fileName, ratio] : denseScreen ? std::array{dense, plain} : std::array{plain, dense}) {
        const QString path = findResource(u"images/"_s + fileName);
        if (path.isEmpty() || !pixmap.load(path))
            continue;
        pixmap.setDevicePixelRatio(ratio);
        break;
    }
    m_images.insert(base + u'.' + suffix, pixmap);
    return pixmap;
}

} // namespace kit
