#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

namespace kit {

// A screen's entry on a tab bar: title, images and the title's look per state.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    enum class State { Normal, Selected };

    explicit TabBarItem(QObject *parent = nullptr) : QObject(parent) {}

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // The platform's title text attributes for a state: a font and a colour.
    void setTitleTextAttributes(State state, const QFont &font, const QColor &color);
    std::optional<QFont> titleFont(State state) const { return m_font[int(state)]; }
    std::optional<QColor> titleColor(State state) const { return m_color[int(state)]; }
    // Moves the title from its place at the bottom of the button.
    QPointF titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(const QPointF &offset);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QImage m_image;
    std::optional<QFont> m_font[2];
    std::optional<QColor> m_color[2];
    QPointF m_titleOffset;
};

} // namespace kit
