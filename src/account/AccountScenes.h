#pragma once

// Registers the scenes of the login and register screens with the storyboards. Called once at start-up, from the app.
void registerAccountScenes();
