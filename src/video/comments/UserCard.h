#pragma once

#include <QString>
#include <QVariant>

namespace kit {
class ViewController;
}

// A user's card page on the mobile host, opened in the in-app web page: a comment's author on the
// play and live screens, the uploader on the play screen.
namespace UserCard {

// The card page of a user id; empty when the id is not digits (it goes into the page's path).
QString url(const QVariant &bid);
// Pushes the web page of the card, titled, on the screen's navigation; nothing without a usable
// id or a navigation.
void open(kit::ViewController *screen, const QVariant &bid, const QString &title);

} // namespace UserCard
