#pragma once

#include <QMutex>
#include <QString>

#include <functional>

namespace kit {

class Context;

// Every random draw of the app, so tests can make draws predictable. A service of the current
// context.
class Random {
public:
    // Given an upper bound, returns a number below it.
    using Source = std::function<quint32(quint32 upperBound)>;

    static Random &instance();

    // 0 .. upperBound - 1; 0 when upperBound is 0.
    quint32 uniform(quint32 upperBound);
    // [0, 1)
    double unit();
    // Upper-case, hyphenated, no braces: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    QString uuid();

    void setSource(Source source);

private:
    friend class Context;
    Random() = default;
    QMutex m_mutex;
    Source m_source;
};

} // namespace kit
