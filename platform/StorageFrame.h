#pragma once

namespace engine::storage {

// The frame's part in saving. Inside a frame (Engine::Step brackets each one
// with BeginFrame and EndFrame) a save file's or the preferences' changes
// stay in memory, visible to every reader at once, and EndFrame writes each
// changed file once; outside a frame (start-up, tests without an engine) a
// change is written at once. Main thread only.
void BeginFrame();
void EndFrame();
bool InFrame();
// Writes what is pending now and waits until everything written so far is on
// the disk: for pause, focus loss and quit, where the game waits anyway.
void WriteAndFlush();

// Each store's own writer, called by EndFrame.
void WritePendingSaveFiles();
void WritePendingPreferences();

}  // namespace engine::storage
