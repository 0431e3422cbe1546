#pragma once

// Registers the shell's scenes with the storyboards: "CustomTabViewController",
// "GetKavelCoinViewController", the drawer "LeftViewController", the about page
// "LinkViewController", and, for each tab root that nobody registered yet
// ("HomeMainViewController", "HomeTableViewController", "HeroListRequestController"), a stand-in
// tab root with the tab bar's common navigation bar. Call once at start-up, before the shell is
// built; screens registered later under a tab root's name replace its stand-in.
void registerShellScenes();
