#pragma once

#include <QString>

// The uploader badge of a "userType": 1 certified, 2 red, 3 red VIP; empty for any other value.
QString userBadgeImageName(qint64 userType);
