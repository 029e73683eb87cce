// Axis defaults and the card masks: neutral per-axis values before the settings are
// read, and the combined step, direction and limit-input words the driver uses on every
// tick, folded from the per-axis and per-motor settings.
//
// User-interface thread at start-up; DeriveInputMasks also from the job thread while the
// driver runs (plain stores the driver reads on its next tick).
#pragma once

// Zero masks, corner speed 50 and factor 1.0 on every axis; the axis kinds X first
// linear, Y second linear, all others vertical; the stop ramps 200, 20 and 20.
void SetDefaultAxisParameters();

// Folds the settings into the step and direction masks, the limit inputs, the debounce,
// the idle timer and the vector scales. Needs the shared block; without one it does
// nothing. Output masks of configured outputs come with the I/O image's outputs; with
// none configured there is nothing to mask.
void InitializeIoPorts();

// The limit-input half: which inputs are limits, which are active-low, and the limits
// an axis already stands on counted as active.
void DeriveInputMasks();
