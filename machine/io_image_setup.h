// The digital I/O image at start-up: its start values before the settings file fills it,
// and the masks derived from the outputs it configures.
#pragma once

// Start values: no outputs or inputs, every keep and AND mask all ones (so nothing is
// forced), every OR mask and force mask empty, every output state "leave"; the enable and
// signal entry tables emptied. Before the settings file is read.
void ResetIoImage();

// The per-port invert and configured masks, the idle, slow, pause and job-end masks, from
// the configured outputs; then, with a card, the plug-in reads the outputs back and
// writes them once (message 19), which also gives the card's output word its run line.
void InitOutputMasks();

// Hands the image's operations to the motion layer below: the pause outputs to run
// control, the job-side output switching to the brakes that follow the axes.
void InstallIoImageHandlers();
