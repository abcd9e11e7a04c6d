#pragma once
// The `vandoro` program: reads the command line and the settings, builds the platform services,
// the stored preferences and the log in the data directory, loads the Ludo scene and runs the
// frame loop until a quit (the script's quit, --quit-after, the window closing, SIGINT or
// SIGTERM), then writes the requested dump and screenshot.
//
// Each frame, in this order: the frame time; HTTP transfers and other device answers; the
// scene's network dispatch; player input (window and script); the scene's update; its timed
// sequences; drawing; the end-of-frame sequences; freeing destroyed objects; a pending scene
// load. Headless, the loop runs at 60 frames a second of real time with no window and no sound;
// in a window the sound output opens after the first frame is on screen.
//
// Rules for app/: this is wiring only. Scenes are known by name and factory, services by their
// engine/ interfaces; everything a scene touches runs on this one loop; problems with the command
// line, the settings or the data directory end the program at once with status 2 and one line on
// standard error.

namespace vd {

// Returns the exit status: 0 normal end, 1 a script wait failed, 2 bad usage, bad settings or a
// script command that cannot run (unknown command, no such object, more than one).
int RunVandoro(int argc, char** argv);

}  // namespace vd
