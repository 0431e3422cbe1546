#pragma once

#include "video/browse/HomeMainViewController.h"

#include <QString>
#include <QVariant>

#include <optional>

// One uploader's videos, one game's top list, or any other server list a carousel entry, a
// special or a hero tile points to. Presented in a navigation wrapper; it closes itself. Unlike
// the home tab it pages on with load-more, and it titles itself from its first video.
//
// Openers hand it UserListArguments: urlString (a prefix ending in "_page-"), focusType (2 for a game
// list: the title comes from "game"; anything else from "nickname"), isVideoUserList (the reply is
// a bare array of videos: an uploader's cards), isTypeButtonPush (a game or special list: the grid
// shows the uploaders and no game button) and userTitle (a fixed title; empty takes it from data).
class UserListViewController : public HomeMainViewController {
    Q_OBJECT
public:

    // The list addresses, each a prefix the page number and ".html" complete; nothing for an id
    // that is not a plain decimal number.
    // An uploader's cards: ".../api/user_action-card_key-<key>_bid-<bid>_page-".
    static std::optional<QString> userCardURL(const QVariant &bid);
    // A game's top list: "..._gameId-<gameid>_appver-i<version>_page-".
    static std::optional<QString> gameTopListURL(const QVariant &gameId);
    // A carousel entry's list (link types 2 and 4): its "info" decoded and rewritten.
    static std::optional<QString> focusListURL(const QString &info);
    // The bar title: userTitle when set, else the first video's "game" for a game list, else its
    // "nickname".
    static QString titleFor(const QString &userTitle, int focusType, const QVariant &firstVideo);

    explicit UserListViewController(QObject *parent = nullptr);

    void setArguments(const UserListArguments &arguments);

    QString userTitle() const { return m_userTitle; }
    void setUserTitle(const QString &title) { m_userTitle = title; }
    int focusType() const { return m_focusType; }
    void setFocusType(int type) { m_focusType = type; }
    bool isVideoUserList() const { return m_isVideoUserList; }
    void setIsVideoUserList(bool on) { m_isVideoUserList = on; }
    bool isTypeButtonPush() const { return m_isTypeButtonPush; }
    void setIsTypeButtonPush(bool on) { m_isTypeButtonPush = on; }
    QString titleString() const { return m_titleString; }

    // Always fetches page `page`, load-more included; the HUD shows for the first page only.
    void loadDataSource() override;
    // Both close the list.
    void goBackNav(kit::Button *sender) override;
    void GoBack(kit::Button *sender);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // An uploader's cards are a bare array; any other list a feed page.
    QVariantList listOfReply(const QVariant &reply) const override;
    // Page 1 of a feed brings a carousel (never pinned rows); every page names the list.
    void tookRows(const QVariant &reply, bool firstPage) override;

private:
    void applyTitle();

    QString m_userTitle;
    int m_focusType = 0;
    bool m_isVideoUserList = false;
    bool m_isTypeButtonPush = false;
    QString m_titleString;
};
