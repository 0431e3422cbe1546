#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// A reply of the site read by its convention: "code" is the result, "msg" a text for the user, and
// the payload lies beside them. Only an explicit code 0 is a success. A code is explicit when it is
// a JSON number with a whole value (0, 0.0, -2) or a text that is wholly a whole number, spaces
// around it allowed ("0", " 8401", "+0"). Anything else is no code at all: a missing or null
// "code", a fraction, true or false, a text such as "", "abc", "12x" or "0.0", a list, an object,
// and every reply that is not an object.
class SiteReply {
public:
    SiteReply() = default;
    explicit SiteReply(const QVariant &reply);

    bool ok() const { return m_code == 0; }
    // std::nullopt: the reply carries no code.
    std::optional<qint64> code() const { return m_code; }
    // "msg" as a text, a number in its text form; empty when there is none.
    QString message() const;
    // The code for a log line: its number, or "none".
    QString codeText() const;
    const QVariant &value() const { return m_reply; }

    static std::optional<qint64> codeOf(const QVariant &code);

private:
    QVariant m_reply;
    std::optional<qint64> m_code;
};
