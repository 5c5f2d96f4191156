// The framework's settings: the values the saver run and the settings dialog's general page use,
// stored under the settings key at the framework's indices. The application object holds them;
// the dialog edits them through its host.
#pragma once

#include <cstdint>

#include "common/program_version.h"

constexpr int32_t RESOLUTION_TEXT_SIZE = 256;

// The "Multiple monitors:" choice of the general page (multiMonitorMode); any other stored value
// means MultiMonitorEach.
enum MultiMonitorMode : int32_t {
  MultiMonitorEach = 0,       // "The surface on each monitor"
  MultiMonitorAcross = 1,     // "One surface across all monitors"
  MultiMonitorPrimaryOnly = 2 // "Primary monitor only, others black"
};

struct FrameworkSettings {
  // Every setting at its default; resolutionText is the decoded default display mode.
  FrameworkSettings();

  int32_t spareSetting0 = 1; // stored but unused here; kept for other versions, which read it
  char resolutionText[RESOLUTION_TEXT_SIZE] = {};
  int32_t spareSetting3 = 1; // stored but unused here; kept for other versions, which read it
  int32_t showFrameRate = 0;
  int32_t stopWhenMonitorOff = 1;
  int32_t disableAutoUpdate = 0;
  int32_t multiMonitorMode = MultiMonitorEach;
  float spareSetting5 = 1.0f; // stored but unused here; kept for other versions, which read it
  int32_t limitFrameRate = 1; // at most one frame per display refresh
  char latestVersion[VERSION_TEXT_SIZE] = {};
  char promptedVersion[VERSION_TEXT_SIZE] = {};
};
