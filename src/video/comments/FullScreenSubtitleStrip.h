#pragma once

#include "kit/text/Label.h"
#include "kit/view/View.h"

#include <QString>

class VideoPlayerKit;

// The subtitle strip a screen hands the player kit for its full-screen view (the play and live
// screens): a dark band along the bottom of the landscape screen with a centred label of up to two
// lines. The kit takes it into its full-screen view; the screen keeps both parts weakly.
struct FullScreenSubtitleStrip {
    static constexpr double height = 38;
    // What the full-screen control bar covers above the bottom edge while the controls show.
    static constexpr double controlBarHeight = 40;

    kit::View *view = nullptr;
    kit::Label *label = nullptr;

    // A strip across the landscape screen, showing text (shown or hidden is the screen's call).
    static FullScreenSubtitleStrip make(const QString &text);

    // The strip's y in the kit's full-screen view when its bottom edge stands fromBottom above the
    // view's bottom. The full-screen view lies on its side: its frame's height is the portrait
    // screen's width, which it also has before the kit first makes it.
    static double topIn(const VideoPlayerKit *kit, double fromBottom);
};
