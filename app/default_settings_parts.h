// The subjects of SetDefaultSettings, each giving the defaults of one group of settings;
// SetDefaultSettings calls them in this order.
#pragma once

void SetOverrideDefaults();
void SetToolDefaults();
// The shared block's words of the spindle, timed, frequency and PWM outputs.
void SetOutputBlockDefaults();
void SetProgramDefaults();
void SetCycleAndHomingDefaults();
void SetWorkModeAndKnifeDefaults();
void SetHeightAndCardDefaults();
void SetMapRestartAndViewDefaults();
