#pragma once

#include "kit/text/Label.h"
#include "kit/view/View.h"

#include <QObject>
#include <QPointer>
#include <QString>

class VideoPlayerKit;

// The subtitle strip a screen hands the player kit for its full-screen view (the play and live
// screens): a dark band along the bottom of the landscape screen with a centred label of up to two
// lines. It is made when the kit first asks for it; the kit's full-screen view takes it, and it
// goes with that view, so a later kit gets a new one. It keeps the subtitle shown now, so that a
// strip made later starts with it. The live screen never gives it a text.
class FullScreenSubtitleStrip : public QObject {
    Q_OBJECT
public:
    static constexpr double height = 38;
    // What the full-screen control bar covers above the bottom edge while the controls show.
    static constexpr double controlBarHeight = 40;
    static constexpr double kAnimationDuration = 0.3;

    explicit FullScreenSubtitleStrip(QObject *owner);

    // The strip for the kit's full-screen view (fullScreenSubTitleView), made on the first call
    // since the last one went: hidden while no subtitle shows.
    QWidget *view();
    // The strip and its label; null until made.
    kit::View *stripView() const { return m_view; }
    kit::Label *label() const { return m_label; }

    // The subtitle shown now (subText): null while none shows.
    QString text() const { return m_text; }
    // Shows a subtitle (an empty one shows an empty band).
    void show(const QString &text);
    // No subtitle: the label empties and the strip hides.
    void clear();
    // The strip hides and keeps its text (the end of the video).
    void hide();

    // Follows the kit's control bar over 0.3 s: the strip's bottom edge stands at the bottom of the
    // kit's full-screen view while the controls hide, above the control bar while they show. In
    // full screen the status bar hides and shows with the controls.
    void followControls(bool controlsShown, const VideoPlayerKit *kit, bool fullScreen);

    // The strip's y in the kit's full-screen view when its bottom edge stands fromBottom above the
    // view's bottom. The full-screen view lies on its side: its frame's height is the portrait
    // screen's width, which it also has before the kit first makes it.
    static double topIn(const VideoPlayerKit *kit, double fromBottom);

private:
    QPointer<kit::View> m_view;
    QPointer<kit::Label> m_label;
    QString m_text;
};
