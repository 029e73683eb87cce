// The settings of one drawing conversion, as the import dialog hands them over.
#pragma once

#include <string>

namespace import {

enum ImportMachineType : int { kMachineOther2D = 0, kMachineRouter = 1, kMachineLaser = 2 };

struct ImportSettings {
    float clearance = 0.0f;      // height of the vertical axis for rapid moves (router)
    float cutDepth = 0.0f;       // vertical position of the last pass; negative is down
    int passes = 1;              // 1 to 99
    float feedXY = 0.0f;         // written without decimals
    float feedZ = 0.0f;          // router only
    int machineType = kMachineRouter;
    int lineNumbers = 0;         // 1: every output line numbered "N%d "
    int autoPosition = 0;        // 1: write the auto positioning line
    float autoPosition1 = 0.0f;  // first axis position the box's min x is taken from
    float autoPosition2 = 0.0f;
    int smartOrdering = 0;       // 1: chain the segments
    // Command texts of up to 255 characters, each written as its own line when not empty.
    std::string startCommand;
    std::string endCommand;
    std::string startFeedCommand;  // after each rapid move
    std::string endFeedCommand;    // before each rapid move
    int rotationCentre = 0;        // 0 no rotation; 1 to 9 the keypad point of the box
    float rotationAngle = 0.0f;    // degrees, counter-clockwise
    float scaleFactor = 1.0f;      // percentage / 100
};

}  // namespace import
