#pragma once

#include "video/play/PlayTableTab.h"

// The comments tab (button 1551, background "video_playback_tag_1", the comment bar shown).
class PlayCommentsTab : public PlayTableTab {
public:
    using PlayTableTab::PlayTableTab;
};
