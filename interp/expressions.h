// Values of brace expressions such as X{TR1} or Z{(PH1-PH2)}.
//
// An expression is a letter variable (a word of the current call's argument text), a
// system variable or a DEFINE= constant, each with an optional suffix (+N, -N, *N, /N
// with 0 < N < 32000), or a chain of parenthesised groups of one or two operands that
// combine from left to right. The value interp::kUnsetValue means "no value": the
// argument then counts as not given.
#pragma once

// The value of the text between the braces. A parenthesised expression without a value
// (nested or unbalanced groups, an operand without value, a division by zero, a result
// beyond the float range) and a letter variable the call does not have set error 23
// ("Error - Parameter Not Specified"). A name that matches nothing and a plain number
// outside parentheses give no value without an error. May upper-case `text` in place.
float EvaluateValue(char* text);

// A text that begins with '(': its groups combined; no value when the grouping is bad or
// a group has no value.
float EvaluateGroups(const char* text);

// One group from its '(' to its ')': one operand, or two with + - * /; a third operand
// is ignored. No value for a division by zero or an operand longer than 23 characters.
float EvaluateGroup(const char* text);

// One operand inside a group: a number, a letter variable, a system variable or a
// constant; no value when it is none of them.
float EvaluateOperand(const char* text);
