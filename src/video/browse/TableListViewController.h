#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/TableView.h"
#include "video/browse/EmbeddedListViewController.h"

#include <QPointer>
#include <QVariantMap>

// The table of a table tab, embedded by HomeTableViewController, which owns the paging. It draws
// one kind of row by cellType (4 live streams, 3 specials, 2 users; any other kind none), opens
// what a row leads to, and follows a user from the user rows' follow button.
class TableListViewController : public EmbeddedListViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int liveType = 4;
    static constexpr int specialsType = 3;
    static constexpr int usersType = 2;

    // The list of a page reply: "zhibo", "data" or "user" by the row kind; empty for another kind.
    static QString listKey(int cellType);
    // Row heights in points: live 125; specials 142 (220 on a tablet); users 40 without a
    // "summary", else 90 plus 15 for each further 225 points of its one-line width in the
    // 14-point system font; any other kind 40.
    static double rowHeight(int cellType, const QVariant &element, bool tablet);
    // The summary label's height: 15 for each started 225 points of the text's one-line width in
    // the 13-point system font.
    static double descLabelHeight(const QString &summary);
    // The rows' relative-time text of a Unix time.
    static QString stringFrom1970TimeInterval(const QVariant &seconds);

    explicit TableListViewController(QObject *parent = nullptr);
    ~TableListViewController() override;

    int cellType() const { return m_cellType; }
    void setCellType(int cellType) { m_cellType = cellType; }
    kit::TableView *rootTableView() const { return m_rootTableView; }

    // The follow button of a user row; its tag is the row.
    void GOtoFan(kit::Button *sender);
    // Follows the user of a row as it was when the button was tapped.
    void requestForFansTA(const QVariantMap &user);

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    kit::ScrollView *listView() const override { return m_rootTableView; }
    void reloadList() override;

private:
    kit::TableViewCell *liveCell(const QVariantMap &entry);
    kit::TableViewCell *dryCell(const QVariantMap &entry);
    kit::TableViewCell *starCell(const QVariantMap &entry, int row);

    int m_cellType = 0;
    QPointer<kit::TableView> m_rootTableView;
};
