#pragma once

#include "video/play/PlayTableTab.h"

// The comments tab (button 1551, background "video_playback_tag_1", the comment bar shown): one
// CommentTableViewCell a comment, load-more asks for the next page, a tap on a row ends a reply.
class PlayCommentsTab : public PlayTableTab {
public:
    using PlayTableTab::PlayTableTab;

    void load() override;
    void loadMore() override;
    double heightForRow(kit::TableView *tableView, int row) override;
    kit::TableViewCell *cellForRow(kit::TableView *tableView, int row) override;
    void didSelectRow(kit::TableView *tableView, int row) override;
};
