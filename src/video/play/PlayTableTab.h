#pragma once

class MyVideoPlayController;

namespace kit {
class TableView;
class TableViewCell;
}

// One of the two tabs of the play screen's table: the comments (button 1551) and the related
// videos (1552). The screen holds the lists (commentArray, moreRelatedArray) and which one the
// table shows (rootTableViewArray); it asks the tab that isCommentTableViewShow names about the
// rows, and has both tabs load after every detail fill.
class PlayTableTab {
public:
    explicit PlayTableTab(MyVideoPlayController *screen) : m_screen(screen) {}
    virtual ~PlayTableTab() = default;
    PlayTableTab(const PlayTableTab &) = delete;
    PlayTableTab &operator=(const PlayTableTab &) = delete;

    // After every detail fill, in a later turn.
    virtual void load() {}
    // The table's load-more while this tab shows. Stops the control's spinner.
    virtual void loadMore();
    virtual double heightForRow(kit::TableView *tableView, int row);
    // A row without a look of its own is blank.
    virtual kit::TableViewCell *cellForRow(kit::TableView *tableView, int row);
    virtual void didSelectRow(kit::TableView *tableView, int row) {}

protected:
    MyVideoPlayController *screen() const { return m_screen; }

private:
    MyVideoPlayController *m_screen;
};
