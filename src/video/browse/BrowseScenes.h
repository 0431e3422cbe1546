#pragma once

// Registers the scenes of the video lists, search and history with the storyboards. Called once at start-up, from the app.
void registerBrowseScenes();
