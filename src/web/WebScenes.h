#pragma once

// Registers the scenes of the in-app web pages with the storyboards. Called once at start-up, from the app.
void registerWebScenes();
