#pragma once

namespace kit {
class Context;
}

// A flag of the run (the current context) the play screen sets before it presents the login
// screen from its flower button.
class NavigationBarHiddenSetting {
public:
    static NavigationBarHiddenSetting &sharedHiddenSetting();

    bool isBarHidden() const { return m_barHidden; }
    void setBarHidden(bool hidden) { m_barHidden = hidden; }

private:
    friend class kit::Context;
    NavigationBarHiddenSetting() = default;
    bool m_barHidden = false;
};
