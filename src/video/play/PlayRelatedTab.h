#pragma once

#include "video/play/PlayTableTab.h"

// The related-videos tab (button 1552, background "video_playback_tag_2", the comment bar hidden).
class PlayRelatedTab : public PlayTableTab {
public:
    using PlayTableTab::PlayTableTab;
};
