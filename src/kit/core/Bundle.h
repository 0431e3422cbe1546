#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

class QObject;

namespace kit {

class Context;

// The app bundle: a folder of resources (Info.plist, Settings.plist, other plists, images/, html/,
// strings/), optionally shadowed file by file by an edition folder editions/<key>/. The main bundle
// is a service of the current context.
class Bundle {
public:
    static Bundle &mainBundle();
    // Points the main bundle at a folder (the --bundle flag, tests); empty goes back to the default:
    // $KAVEL_BUNDLE, else a "bundle" folder beside the binary, else the source tree's bundle.
    static void setMainBundlePath(const QString &path);

    QString bundlePath() const;
    void setEdition(const QString &key);
    QString edition() const;

    QVariantMap infoDictionary() const;
    QVariant infoValue(const QString &key) const;

    // The file name.type in the edition folder, else the bundle folder, each searched at its top
    // level and then in its sub-folders (images/, html/, …). Empty when missing. A name that climbs
    // out of the bundle ("..", absolute paths) finds nothing.
    QString pathForResource(const QString &name, const QString &type = {}) const;
    // A parsed property list, name with or without ".plist"; cached. Invalid when missing or bad.
    QVariant plist(const QString &name) const;
    // An image of images/, name with or without ".png" ("name@2x.png" names the same image). Of
    // "name.png" and "name@2x.png" (device pixel ratio 2), the one at the screen's real density is
    // taken when both are there: decoding four times the pixels of a 1x screen buys nothing.
    // Null when missing.
    QPixmap image(const QString &name) const;
    // The same image, decoded off the UI thread; done runs on the main queue while context lives
    // (a later image() decodes it again).
    void imageAsync(const QString &name, QObject *context, std::function<void(const QPixmap &)> done) const;

private:
    friend class Context;
    Bundle();
    QString findResource(const QString &fileName) const;
    QList<std::pair<QString, double>> imageFiles(const QString &base, const QString &suffix) const;
    void clearCaches();

    mutable QMutex m_mutex;
    QString m_path;
    QString m_edition;
    mutable QHash<QString, QVariant> m_plists;
    mutable QHash<QString, QPixmap> m_images;
    mutable QHash<QString, QStringList> m_subfolders;
};

} // namespace kit
