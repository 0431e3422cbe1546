#pragma once

// A process-wide flag the play screen sets before it presents the login screen from its flower
// button.
class NavigationBarHiddenSetting {
public:
    static NavigationBarHiddenSetting &sharedHiddenSetting();

    bool isBarHidden() const { return m_barHidden; }
    void setBarHidden(bool hidden) { m_barHidden = hidden; }

private:
    NavigationBarHiddenSetting() = default;
    bool m_barHidden = false;
};
