#pragma once

// Registers every scene of the storyboards, the welcome screen as the one they start with. Call
// once at start-up, before the first screen is made. Each folder that builds screens registers
// them from its own function, called from here.
void registerAppScenes();
