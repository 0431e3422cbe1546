#pragma once

// Registers the shell's scenes with the storyboards: the tab screen, the floating get-coins view,
// the drawer and the copyright page. Called once at start-up, from the app.
void registerShellScenes();
