#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Moves a share of the plays from the default delivery source to one of two others, by the
// play-source table of the static host's "/guideMobile.txt" ("switch|percentA|sourceA|-|percentB|
// sourceB|-|-"). Every play URL passes through prefixKavelVideoURL() just before it is played.
class VideoPlayLogic : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinimumFields = 8;
    // A table past these is no table this app knows: refused like a short one, and never stored.
    static constexpr int kMaximumFields = 64;
    static constexpr qsizetype kMaximumTableBytes = 4096;
    static constexpr int kMaxRepeats = 4;

    // The current context's instance. While it holds no table, every call makes a new one (the
    // earlier one is dropped) and starts a new fetch. Keep the reference no longer than the current
    // turn.
    static VideoPlayLogic &shareInstance();

    // Loads the table saved by an earlier run, if any.
    VideoPlayLogic();

    std::optional<QStringList> params() const { return m_params; }
    void setParams(const std::optional<QStringList> &params) { m_params = params; }

    // The text of the chosen source, or nothing to keep the default one. Draws once.
    std::optional<QString> useVideoPlaySource() const;
    QString prefixKavelVideoURL(const QString &url) const;

    // Pure rules.
    // The fields of a reply body, or nothing when it has fewer than kMinimumFields, or is past the
    // maximum size.
    static std::optional<QStringList> parseTable(const QByteArray &body);
    // draw: any 32-bit number; its remainder by 100 picks the source.
    static std::optional<QString> chooseSource(const QStringList &params, quint32 draw);
    // A source text may only stand for a piece of a host name.
    static bool isSafeSourceText(const QString &text);
    static QString replaceMarker(const QString &url, const QString &source);
    static QString tableURL(const QString &staticHost, quint32 cacheBuster);
    // The table saved in the user defaults; nothing when there is none, or one past the maximum size.
    static std::optional<QStringList> savedParams();

private:
    struct Shared;
    static void startFetch(Shared &shared);
    static void sendFetch(Shared &shared, const QString &url, int repeat);

    std::optional<QStringList> m_params;
};
