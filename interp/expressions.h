// Values of brace expressions such as X{TR1} or Z{(PH1-PH2)}.
//
// The evaluator is not built yet: until it is, EvaluateValue ends the line with
// "Error - Command Not Implemented" and answers "no value", so a brace expression can
// never be read as a number it does not have.
#pragma once

// The value of the text between the braces; interp::kUnsetValue when it has none. May
// upper-case the text in place and set g_LineError.
float EvaluateValue(char* text);
