#pragma once

#include "video/play/PlayTableTab.h"

// The related-videos tab (button 1552, background "video_playback_tag_2", the comment bar hidden):
// one RecommendUserCell a video, 90 high; the list has one page, so load-more only says so; a tap
// plays the video in the same screen.
class PlayRelatedTab : public PlayTableTab {
public:
    using PlayTableTab::PlayTableTab;

    void load() override;
    void loadMore() override;
    double heightForRow(kit::TableView *tableView, int row) override;
    kit::TableViewCell *cellForRow(kit::TableView *tableView, int row) override;
    void didSelectRow(kit::TableView *tableView, int row) override;
};
